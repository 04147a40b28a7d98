// The failure report read back from a screen's text, the one way every test reads it: "Erreur", the
// failure number, " au cpt-pgm :" and the locator, each number written as its sign (a blank, or "-"
// when negative), its digits and a blank. The last blank may be missing where a dump trims its rows.
// Header-only, so that the fuzz targets read the report as the tests do.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

struct FailureReport {
  long code = 0;
  long locator = 0;
  int row = 1;  // the row of `text` it stands on, counted from 1 at '\n'
};

namespace failure_report_detail {

// A number of the report at `at`: its sign, digits and a blank (or the end of the row). Moves `at`
// past the digits and the blank.
inline std::optional<long> number(std::string_view text, std::size_t& at) {
  if (at >= text.size() || (text[at] != ' ' && text[at] != '-')) return std::nullopt;
  const bool negative = text[at++] == '-';
  const std::size_t digits = at;
  long value = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - digits < 9) value = value * 10 + (text[at++] - '0');
  if (at == digits) return std::nullopt;
  if (at < text.size() && text[at] != ' ' && text[at] != '\n') return std::nullopt;
  if (at < text.size() && text[at] == ' ') ++at;
  return negative ? -value : value;
}

inline std::optional<FailureReport> reportAt(std::string_view text, std::size_t at) {
  constexpr std::string_view kHead = "Erreur";
  constexpr std::string_view kMiddle = " au cpt-pgm :";
  if (text.substr(at, kHead.size()) != kHead) return std::nullopt;
  at += kHead.size();
  FailureReport report;
  const std::optional<long> code = number(text, at);
  if (!code || text.substr(at, kMiddle.size()) != kMiddle) return std::nullopt;
  at += kMiddle.size();
  const std::optional<long> locator = number(text, at);
  if (!locator) return std::nullopt;
  report.code = *code;
  report.locator = *locator;
  return report;
}

}  // namespace failure_report_detail

// The first whole report in `text`, one row or many joined by '\n', wherever it stands in its row.
inline std::optional<FailureReport> findFailureReport(std::string_view text) {
  for (std::size_t at = text.find("Erreur"); at != std::string_view::npos; at = text.find("Erreur", at + 1)) {
    if (std::optional<FailureReport> report = failure_report_detail::reportAt(text, at)) {
      for (std::size_t i = 0; i < at; ++i) report->row += text[i] == '\n';
      return report;
    }
  }
  return std::nullopt;
}

// The report at the very start of `row`, where the program writes it.
inline std::optional<FailureReport> failureReportAtStart(std::string_view row) {
  return failure_report_detail::reportAt(row, 0);
}

// The failure number of the first report in `text`, 0 when there is none.
inline long reportedFailureIn(std::string_view text) {
  const std::optional<FailureReport> report = findFailureReport(text);
  return report ? report->code : 0;
}
