#include "shell/reading/signatures_model.h"

#include <QDateTime>
#include <QListView>
#include <QMdiSubWindow>
#include <QStringList>
#include <QTabWidget>

#include "control/pdf_control.h"
#include "core/document.h"
#include "core/signatures.h"
#include "shell/app/application.h"
#include "shell/reading/quiet_list_view.h"

using corvane::TPdfSignatureInfo;

namespace {

const char* const ModelProperty = "corvaneSignatures";

QString SignatureWords(corvane::TSignatureVerdict Verdict) {
  switch (Verdict) {
    case corvane::svValid:
      return QStringLiteral("有効");
    case corvane::svDigestMismatch:
      return QStringLiteral("無効（署名された内容が変更されています）");
    case corvane::svInvalid:
      return QStringLiteral("無効");
    case corvane::svUnreadable:
      break;
  }
  return QStringLiteral("読み取れません");
}

QString CertificateWords(corvane::TCertificateVerdict Verdict) {
  switch (Verdict) {
    case corvane::cvTrusted:
      return QStringLiteral("信頼されています");
    case corvane::cvIssuerUnknown:
      return QStringLiteral("発行者を確認できません");
    case corvane::cvSelfSigned:
      return QStringLiteral("自己署名です");
    case corvane::cvExpired:
      return QStringLiteral("有効期限が切れています");
    case corvane::cvNotYetValid:
      return QStringLiteral("まだ有効になっていません");
    case corvane::cvUnreadable:
      break;
  }
  return QStringLiteral("読み取れません");
}

QString CoverageWords(const TPdfSignatureInfo& S) {
  switch (S.LaterChange) {
    case corvane::slcNone:
      return QStringLiteral("文書全体");
    case corvane::slcMarksOrForms:
      return QStringLiteral("署名の後に注釈またはフォームの値が追加されています");
    case corvane::slcPages:
      return QStringLiteral("署名の後にページが変更されています");
    case corvane::slcUnknown:
      break;
  }
  return QStringLiteral("署名の後に変更されています");
}

QString SignerName(const TPdfSignatureInfo& S) {
  return S.Verification.Signer.empty() ? QStringLiteral("（署名者不明）")
                                       : QString::fromStdString(S.Verification.Signer);
}

// The ISO time in the reader's local time.
QString TimeWords(const std::string& Iso) {
  const QDateTime time = QDateTime::fromString(QString::fromStdString(Iso), Qt::ISODate);
  if (!time.isValid()) return QStringLiteral("不明");
  return time.toLocalTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
}

}  // namespace

TSignaturesModel::TSignaturesModel(QMdiSubWindow& Window, corvane::TPdfControl& Control,
                                   const uint8_t* Data, size_t Size)
    : QAbstractListModel(&Window) {
  Window.setProperty(ModelProperty, QVariant::fromValue(static_cast<QObject*>(this)));
  corvane::TPdfDocument& document = Control.Document();
  try {
    // The bytes are copied only for a signed file.
    if (document.Active() && corvane::SignatureCount(document) > 0)
      FSignatures = corvane::ReadSignatures(document, std::vector<uint8_t>(Data, Data + Size));
  } catch (const std::exception&) {
    // A document whose pages cannot be gone through shows no signatures rather than failing
    // to open.
    FSignatures.clear();
  }
}

TSignaturesModel* TSignaturesModel::Of(const QWidget* Window) {
  if (Window == nullptr) return nullptr;
  return dynamic_cast<TSignaturesModel*>(Window->property(ModelProperty).value<QObject*>());
}

QString TSignaturesModel::Summary() const {
  if (FSignatures.empty()) return {};
  bool whole = false;
  QStringList signers;
  for (const TPdfSignatureInfo& s : FSignatures) {
    if (s.Verification.Signature != corvane::svValid) return QStringLiteral("署名が無効です");
    whole = whole || s.CoversWholeFile;
    if (!signers.contains(SignerName(s))) signers << SignerName(s);
  }
  if (!whole) return QStringLiteral("署名の後に変更されています");
  return QStringLiteral("署名: %1（有効）").arg(signers.join(QStringLiteral("、")));
}

int TSignaturesModel::rowCount(const QModelIndex& Parent) const {
  return Parent.isValid() ? 0 : static_cast<int>(FSignatures.size());
}

QVariant TSignaturesModel::data(const QModelIndex& Index, int Role) const {
  if (!Index.isValid() || Index.row() >= rowCount()) return {};
  const TPdfSignatureInfo& s = FSignatures[static_cast<size_t>(Index.row())];
  switch (Role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: {
      QString text = QStringLiteral(
                         "%1\n署名日時: %2\n署名: %3\n証明書: %4（失効は確認していません）\n"
                         "範囲: %5")
                         .arg(SignerName(s), TimeWords(s.SigningTime()),
                              SignatureWords(s.Verification.Signature),
                              CertificateWords(s.Verification.Certificate), CoverageWords(s));
      if (!s.Verification.TimeStamp.empty())
        text += QStringLiteral("\nタイムスタンプ: %1").arg(TimeWords(s.Verification.TimeStamp));
      return text;
    }
    case Qt::ToolTipRole:
      return QString::fromStdString(s.Verification.Subject);
    case PageRole:
      return s.PageIndex;
    default:
      return {};
  }
}

QListView* TSignaturesModel::AddTab(QTabWidget& Tabs, QMdiSubWindow& Window,
                                    corvane::TPdfControl& Control) {
  TSignaturesModel* model = Of(&Window);
  if (model == nullptr || model->FSignatures.empty() ||
      Tabs.findChild<QListView*>(QStringLiteral("SignaturesView")) != nullptr)
    return nullptr;
  auto* view = new TQuietListView(&Tabs);
  view->setObjectName(QStringLiteral("SignaturesView"));
  view->setAccessibleName(QStringLiteral("署名"));
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setWordWrap(true);
  view->setModel(model);
  Tabs.addTab(view, QStringLiteral("署名"));
  for (auto signal : {&QAbstractItemView::clicked, &QAbstractItemView::activated}) {
    QObject::connect(view, signal, view, [&Control](const QModelIndex& Index) {
      const int page = Index.data(PageRole).toInt();
      if (page >= 0) RunCommand([&] { Control.SetPageIndex(page); });
    });
  }
  return view;
}
