// The tests' reader of the failure report against the report as the text screen writes it, and
// against texts that only look like one.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "screen_fixture.h"

namespace {

using FailureReportReader = ScreenTest;

TEST_F(FailureReportReader, ReadsWhatReportFailureWrites) {
  for (const int code : {4, 53, 54}) {
    SCOPED_TRACE(code);
    restart();
    printText("before");
    const unsigned line = __LINE__ + 1;
    ASSERT_TRUE(runPiece([code] { reportFailure(code); }));
    const std::optional<FailureReport> report = findFailureReport(screenText(memory()));
    ASSERT_TRUE(report) << screenText(memory());
    EXPECT_EQ(report->code, code);
    EXPECT_EQ(report->locator, static_cast<long>(line));
    EXPECT_EQ(report->row, 2);
    EXPECT_TRUE(failureReportAtStart(row(2)));
  }
}

TEST(FailureReportText, OnlyAWholeReportIsOne) {
  const struct {
    const char* text;
    long code;  // 0: no report
    long locator;
  } cases[] = {
      {"Erreur 53  au cpt-pgm : 384 ", 53, 384},
      {"Erreur 53  au cpt-pgm : 384", 53, 384},  // a dump that trims the row's blanks
      {"Erreur 5  au cpt-pgm :-12 ", 5, -12},
      {"text\nErreur 54  au cpt-pgm : 7 \nmore", 54, 7},
      {"Erreur 53 au cpt-pgm : 384 ", 0, 0},   // one blank after the number: no sign
      {"Erreur 53  au cpt-pgm : ", 0, 0},      // no locator
      {"Erreur 53  au cpt-pgm : 38x ", 0, 0},  // a locator that is no number
      {"Erreur  au cpt-pgm : 384 ", 0, 0},     // no failure number
      {"Erreur 53", 0, 0},
      {"", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<FailureReport> report = findFailureReport(c.text);
    EXPECT_EQ(report.has_value(), c.code != 0);
    EXPECT_EQ(reportedFailureIn(c.text), c.code);
    if (report) {
      EXPECT_EQ(report->locator, c.locator);
    }
  }
}

}  // namespace
