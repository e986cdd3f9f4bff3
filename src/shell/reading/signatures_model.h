#pragma once
// TSignaturesModel: the signatures of a document window's file, read once when it opens, as a
// list model for a stock view: each row names the signer, the signing time, the verdicts on
// the signature and on the certificate in words, and what the signature covers. The window
// holds one; the signature bar and the side pane's 署名 tab read it.
#include <QAbstractListModel>
#include <QString>
#include <cstdint>
#include <vector>

#include "core/signature_list.h"

class QMdiSubWindow;
class QTabWidget;
class QListView;

namespace corvane {
class TPdfControl;
}

class TSignaturesModel : public QAbstractListModel {
 public:
  // The 0-based page of the signature's field (an int), -1 when unknown.
  static constexpr int PageRole = Qt::UserRole + 1;

  // Reads the signatures of Control's document, loaded from the Size bytes at Data; a file
  // whose signatures cannot be read at all has none. Owned by Window.
  TSignaturesModel(QMdiSubWindow& Window, corvane::TPdfControl& Control, const uint8_t* Data,
                   size_t Size);
  // The window's model, or nullptr.
  static TSignaturesModel* Of(const QWidget* Window);

  const std::vector<corvane::TPdfSignatureInfo>& Signatures() const { return FSignatures; }
  // The bar's words: "署名: 山田太郎（有効）", "署名の後に変更されています" or "署名が無効です".
  QString Summary() const;

  // The 署名 tab of the side pane, added to Tabs once when Window's file is signed; the view
  // goes to a signature's page when one is chosen. nullptr for an unsigned file.
  static QListView* AddTab(QTabWidget& Tabs, QMdiSubWindow& Window, corvane::TPdfControl& Control);

  int rowCount(const QModelIndex& Parent = {}) const override;
  QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;

 private:
  std::vector<corvane::TPdfSignatureInfo> FSignatures;
};
