#pragma once
// The password of a protected document: a modal dialog that asks for it, and the load that asks
// until the password fits or the reader gives up. The password lives only for the load.
#include <QDialog>
#include <QString>

#include "platform/secret_memory.h"

class QLineEdit;
class QLabel;

namespace corvane {
class TPdfControl;
class TStream;
}  // namespace corvane

class TPasswordDialog : public QDialog {
 public:
  // Asks for the password of the file FileName (a path); Retry says that the last one was
  // wrong.
  TPasswordDialog(QWidget* Parent, const QString& FileName, bool Retry);
  ~TPasswordDialog() override;

  // Moves the typed password, as UTF-8, into Into and wipes the field's memory.
  void TakePassword(corvane::TSecretString& Into);

  QLineEdit* Field() const { return FField; }
  QLabel* Prompt() const { return FPrompt; }

 private:
  void WipeField();

  QLabel* FPrompt;
  QLineEdit* FField;
};

// Loads Stream (from its start) into Control. When the document wants a password, asks for it
// above Parent until one fits; a cancelled question raises the load's own error, as a load
// without a password does.
void LoadWithPassword(QWidget* Parent, corvane::TPdfControl& Control, corvane::TStream& Stream,
                      const QString& FileName);

// Overwrites the characters of Text's buffer, which it may share with a copy (a line edit's own
// text), and empties it.
void WipeQString(QString& Text);
