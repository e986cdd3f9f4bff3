#pragma once
// The marks of the page shown as accessible children of the page view: each with its kind as
// the program names it to the user and its comment, else the text it marks.
#include <QString>
#include <vector>

#include "control/pdf_control_accessible.h"

namespace corvane {

class TMarkupTool;
struct TPdfMark;

// "ハイライト", "下線", "取り消し線", "ノート", "手書き"; a mark of another kind by its
// subtype's name.
QString MarkKindName(const TPdfMark& Mark);

// Appends one item per mark of page PageIndex, in annotation order.
void AddMarkItems(TMarkupTool& Tool, int PageIndex, std::vector<TAccessiblePageItem>& Items);

}  // namespace corvane
