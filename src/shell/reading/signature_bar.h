#pragma once
// TSignatureBar: a closable bar above the page of a signed document, saying in one line whether
// its signatures hold ("署名: 山田太郎（有効）", "署名の後に変更されています", "署名が無効です"),
// with a button that opens the side pane's 署名 tab.
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

class QMdiSubWindow;
class TSignaturesModel;

namespace corvane {
class TPdfControl;
}

class TSignatureBar : public QFrame {
 public:
  // Puts a bar above Control's page in its pane when Model has signatures, and the 署名 tab
  // into a side pane already made; nullptr for an unsigned file.
  static TSignatureBar* Attach(QMdiSubWindow& Window, corvane::TPdfControl& Control,
                               TSignaturesModel& Model);
  // Opens Window's side pane on its 署名 tab with the focus in the list.
  static void ShowSignatures(QMdiSubWindow& Window);

  QLabel* Text() const { return FText; }
  QPushButton* DetailsButton() const { return FDetails; }
  QToolButton* CloseButton() const { return FClose; }

 private:
  TSignatureBar(QMdiSubWindow& Window, const TSignaturesModel& Model, QWidget* Parent);

  QLabel* FText;
  QPushButton* FDetails;
  QToolButton* FClose;
};
