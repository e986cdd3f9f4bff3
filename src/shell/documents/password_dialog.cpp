#include "shell/documents/password_dialog.h"

#include <string.h>

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

#include "control/pdf_control.h"
#include "core/document.h"
#include "core/stream.h"

using corvane::EPdfException;
using corvane::TSecretString;

namespace {

bool IsPasswordError(const EPdfException& Error) {
  return std::strcmp(Error.what(), corvane::PdfErrorMessage(FPDF_ERR_PASSWORD)) == 0;
}

}  // namespace

void WipeQString(QString& Text) {
  // Wiped in place, not after a detach: the copy that matters is the one it shares. Literal
  // text lives in read-only memory and holds no secret.
  if (Text.data_ptr().isMutable())
    ::explicit_bzero(const_cast<QChar*>(Text.constData()),
                     static_cast<size_t>(Text.size()) * sizeof(QChar));
  Text.clear();
}

TPasswordDialog::TPasswordDialog(QWidget* Parent, const QString& FileName, bool Retry)
    : QDialog(Parent) {
  setObjectName(QStringLiteral("PasswordDialog"));
  setWindowTitle(QStringLiteral("パスワード"));
  setModal(true);
  const QString name = QFileInfo(FileName).fileName();
  FPrompt = new QLabel(
      Retry ? QStringLiteral(
                  "パスワードが正しくありません。\n%1 のパスワードをもう一度入力してください。")
                  .arg(name)
            : QStringLiteral("%1 はパスワードで保護されています。\nパスワードを入力してください。")
                  .arg(name),
      this);
  FPrompt->setObjectName(QStringLiteral("PasswordPrompt"));
  FField = new QLineEdit(this);
  FField->setObjectName(QStringLiteral("PasswordEdit"));
  FField->setEchoMode(QLineEdit::Password);
  FField->setAccessibleName(QStringLiteral("パスワード"));
  FPrompt->setBuddy(FField);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
  buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FPrompt);
  layout->addWidget(FField);
  layout->addWidget(buttons);
  FField->setFocus();
}

TPasswordDialog::~TPasswordDialog() {
  WipeField();
}

void TPasswordDialog::TakePassword(TSecretString& Into) {
  QString text = FField->text();
  QByteArray utf8 = text.toUtf8();
  WipeQString(text);
  WipeField();
  std::string& value = Into.Value();
  corvane::WipeString(value);
  value.reserve(static_cast<size_t>(utf8.size()));
  value.assign(utf8.constData(), static_cast<size_t>(utf8.size()));
  ::explicit_bzero(utf8.data(), static_cast<size_t>(utf8.size()));
}

void TPasswordDialog::WipeField() {
  QString text = FField->text();
  WipeQString(text);
  // Setting the text also drops the field's undo history, which holds the typed characters;
  // clear() would record them there once more, as an undoable removal.
  FField->setText(QString());
}

void LoadWithPassword(QWidget* Parent, corvane::TPdfControl& Control, corvane::TStream& Stream,
                      const QString& FileName) {
  std::exception_ptr first;
  try {
    Control.LoadFromStream(Stream, std::string());
    return;
  } catch (const EPdfException& Error) {
    if (!IsPasswordError(Error)) throw;
    first = std::current_exception();
  }
  bool retry = false;
  for (;;) {
    TSecretString password;
    {
      TPasswordDialog dialog(Parent, FileName, retry);
      if (dialog.exec() != QDialog::Accepted) std::rethrow_exception(first);
      dialog.TakePassword(password);
    }
    Stream.SetPosition(0);
    try {
      Control.LoadFromStream(Stream, password.Value());
      return;
    } catch (const EPdfException& Error) {
      if (!IsPasswordError(Error)) throw;
      retry = true;
    }
  }
}
