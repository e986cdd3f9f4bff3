#include "control/mark_accessible.h"

#include "control/markup_tool.h"
#include "core/markup.h"

namespace corvane {

QString MarkKindName(const TPdfMark& Mark) {
  switch (Mark.Kind) {
    case mkHighlight:
      return QStringLiteral("ハイライト");
    case mkUnderline:
      return QStringLiteral("下線");
    case mkStrikeOut:
      return QStringLiteral("取り消し線");
    case mkNote:
      return QStringLiteral("ノート");
    case mkInk:
      return QStringLiteral("手書き");
    case mkOther:
      break;
  }
  return QString::fromLatin1(TPdfMarkup::KindName(Mark));
}

void AddMarkItems(TMarkupTool& Tool, int PageIndex, std::vector<TAccessiblePageItem>& Items) {
  for (const TPdfMark& m : Tool.Markup().PageMarks(PageIndex)) {
    TAccessiblePageItem item;
    item.Rect = m.Rect;
    switch (m.Kind) {
      case mkHighlight:
      case mkUnderline:
      case mkStrikeOut:
        item.Role = QAccessible::StaticText;
        break;
      case mkInk:
        item.Role = QAccessible::Graphic;
        break;
      case mkNote:
      case mkOther:
        item.Role = QAccessible::Note;
        break;
    }
    item.Name = MarkKindName(m);
    item.Description =
        QString::fromStdU16String(!m.Comment.empty() ? m.Comment : m.CoveredText).simplified();
    Items.push_back(item);
  }
}

}  // namespace corvane
