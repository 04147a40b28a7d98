// The failure report read back from the rows of a screen, the one way the page's tests read it:
// "Erreur", the failure number, " au cpt-pgm :" and the locator, each number written as its sign (a
// blank, or "-" when negative), its digits and a blank; the last blank may be trimmed with the row's.
const kReport = /^Erreur([ -])(\d+)  au cpt-pgm :([ -])(\d+)(?: |$)/;

// The first report that starts a row of `rows` (texts, as screenText gives them): { code, locator,
// row } with `row` counted from 1, or null when no row holds one.
export function failureReport(rows) {
  for (let i = 0; i < rows.length; ++i) {
    const match = kReport.exec(rows[i]);
    if (!match) continue;
    const signed = (sign, digits) => (sign === '-' ? -1 : 1) * Number(digits);
    return { code: signed(match[1], match[2]), locator: signed(match[3], match[4]), row: i + 1 };
  }
  return null;
}
