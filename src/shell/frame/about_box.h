#pragma once
// TAboutBox1: the About box, made once at start-up and shown modally on request.
#include <QDialog>
#include <QLabel>
#include <QPushButton>

class TAboutBox1 : public QDialog {
 public:
  explicit TAboutBox1(QWidget* Parent = nullptr);

  QWidget* Panel1;
  QLabel* ProgramIcon;
  QLabel* ProductName;
  QLabel* Version;
  QLabel* Copyright;
  QLabel* Comments;
  QPushButton* OKButton;

 public:
  void setVisible(bool Visible) override;
};
