/*
 * Turns "|"-separated caption and pattern pairs into one Qt chooser filter string, ending with an
 * all-files entry.
 */
#include "ui/desktop/file_filters.h"

#include <QStringList>

#include "ui/desktop/code_page_text.h"

namespace desktop {

QString ChooserFilter(std::string_view pairs) {
  const QStringList parts = FromCodePage(pairs).split(QChar('|'));
  QStringList filters;
  // The parts are read in pairs. An empty caption ends the walk, and a lone last part such as the
  // empty one after a trailing "|" is dropped: "Databases (.tex)|*.tex|" gives "Databases (.tex)
  // (*.tex);;All files (*)", and "*.a;*.b" becomes "*.a *.b".
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].isEmpty()) break;
    QString patterns = parts[i + 1];
    patterns.replace(QChar(';'), QChar(' '));
    filters << parts[i] + QStringLiteral(" (") + patterns + QChar(')');
  }
  filters << QStringLiteral("All files (*)");
  return filters.join(QStringLiteral(";;"));
}

}  // namespace desktop
