// Fuzz target over the page view on Qt's offscreen platform: the input picks a fixture
// document and plays a sequence of user actions on a TPdfControl (mouse, wheel, keys, typing,
// clipboard, resizes, zoom, rotation, page switches, search highlights, reloads), painting
// now and then. A sanitizer report, a crash, a hang or an exception that leaves an event is a
// finding; errors of the view's own methods (a page index out of range) are valid answers.
#include <fuzzer/FuzzedDataProvider.h>
#include <stdlib.h>
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "control/pdf_control.h"
#include "pdf_builder.h"

using namespace corvane;

namespace {

// Bounds that keep one input well under a second.
constexpr int kMaxActions = 64;
constexpr int kMaxPaints = 6;
constexpr int kMaxSide = 1200;
constexpr int kManyPages = 120;

std::vector<std::string> g_documents;

// FUZZ_VIEW_TRACE set: the actions of an input are printed as they are played, to read a
// finding by.
const bool g_trace = getenv("FUZZ_VIEW_TRACE") != nullptr;

void Trace(const char* Action, const QString& Detail = {}) {
  if (g_trace) std::fprintf(stderr, "fuzz_view: %s %s\n", Action, qUtf8Printable(Detail));
}

[[noreturn]] void Fail(const char* What, const char* Detail) {
  std::fprintf(stderr, "fuzz_view: %s: %s\n", What, Detail);
  std::fflush(stderr);
  std::abort();
}

// An exception that leaves an event handler is a finding.
void Send(QObject* Receiver, QEvent* Event) {
  try {
    QApplication::sendEvent(Receiver, Event);
  } catch (const std::exception& E) {
    Fail("exception out of an event", E.what());
  } catch (...) {
    Fail("exception out of an event", "not a std::exception");
  }
}

// The view's methods may raise the model's errors for arguments out of range.
template <typename F>
void Guarded(F&& Body) {
  try {
    Body();
  } catch (const std::exception&) {
  }
}

// Text pages, each with its number and a link to the next page, as a long document.
std::string WriteManyPages(const std::string& Folder) {
  test::TPdfBuilder builder;
  builder.Add("<< /Type /Catalog /Pages 2 0 R >>");
  builder.Add("");  // the page tree, once the pages are known
  builder.Add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  std::string kids;
  std::vector<int> pages;
  for (int i = 0; i < kManyPages; ++i) {
    const std::string ops = "BT /F1 14 Tf 72 760 Td (Page " + std::to_string(i + 1) +
                            " of many, with a few words to select) Tj ET";
    builder.AddContent(ops);
    pages.push_back(builder.Add(""));
    kids += std::to_string(pages.back()) + " 0 R ";
  }
  for (int i = 0; i < kManyPages; ++i) {
    const int next = pages[(i + 1) % kManyPages];
    builder.Set(pages[i], "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " +
                              std::string(i % 3 == 2 ? "842 595" : "595 842") +
                              "] /Resources << /Font << /F1 3 0 R >> >> /Contents " +
                              std::to_string(pages[i] - 1) +
                              " 0 R /Annots [<< /Type /Annot /Subtype " +
                              "/Link /Rect [72 740 300 780] /Dest [" + std::to_string(next) +
                              " 0 R /XYZ 0 842 0] >>] >>");
  }
  builder.Set(2,
              "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(kManyPages) + " >>");
  const std::string path = Folder + "/many.pdf";
  builder.WriteFile(path, 1);
  return path;
}

// Keys of the view and of form fields, with the clipboard keys among them.
constexpr Qt::Key kKeys[] = {
    Qt::Key_Left,     Qt::Key_Right,   Qt::Key_Up,        Qt::Key_Down,   Qt::Key_PageUp,
    Qt::Key_PageDown, Qt::Key_Home,    Qt::Key_End,       Qt::Key_Tab,    Qt::Key_Backtab,
    Qt::Key_Return,   Qt::Key_Escape,  Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Insert,
    Qt::Key_Space,    Qt::Key_A,       Qt::Key_C,         Qt::Key_V,      Qt::Key_X,
    Qt::Key_Z,        Qt::Key_Y,       Qt::Key_Plus,      Qt::Key_Minus,  Qt::Key_F4,
    Qt::Key_Shift,    Qt::Key_Control, Qt::Key_1,
};

Qt::KeyboardModifiers Modifiers(uint8_t Bits) {
  Qt::KeyboardModifiers m;
  if (Bits & 1) m |= Qt::ShiftModifier;
  if (Bits & 2) m |= Qt::ControlModifier;
  if (Bits & 4) m |= Qt::AltModifier;
  return m;
}

QString KeyText(Qt::Key Key, Qt::KeyboardModifiers Mods) {
  if (Mods & (Qt::ControlModifier | Qt::AltModifier)) return {};
  if (Key >= Qt::Key_A && Key <= Qt::Key_Z) {
    const char c = static_cast<char>((Mods & Qt::ShiftModifier ? 'A' : 'a') + (Key - Qt::Key_A));
    return QString(QChar(c));
  }
  switch (Key) {
    case Qt::Key_Space:
      return QStringLiteral(" ");
    case Qt::Key_Return:
      return QStringLiteral("\r");
    case Qt::Key_Backspace:
      return QStringLiteral("\b");
    case Qt::Key_Tab:
      return QStringLiteral("\t");
    case Qt::Key_Plus:
      return QStringLiteral("+");
    case Qt::Key_Minus:
      return QStringLiteral("-");
    case Qt::Key_1:
      return QStringLiteral("1");
    default:
      return {};
  }
}

class TSession {
 public:
  TSession(FuzzedDataProvider& Input) : In(Input) {}

  void Run() {
    Control = std::make_unique<TPdfControl>();
    Control->OnPrintDocument = [](TPdfControl&) {};
    Control->resize(In.ConsumeIntegralInRange(1, kMaxSide), In.ConsumeIntegralInRange(1, kMaxSide));
    Control->show();
    Load(In.ConsumeIntegralInRange<size_t>(0, g_documents.size() - 1));
    for (int i = 0; i < kMaxActions && In.remaining_bytes() > 0; ++i) Act();
    Paint();
    Control.reset();
  }

 private:
  QWidget* Viewport() { return Control->viewport(); }

  QPoint Point() {
    const QSize s = Viewport()->size();
    // A little beyond the edges too: drags leave the window.
    return {In.ConsumeIntegralInRange(-16, s.width() + 16),
            In.ConsumeIntegralInRange(-16, s.height() + 16)};
  }

  void Mouse(QEvent::Type Type, QPoint P, Qt::MouseButton Button, Qt::MouseButtons Buttons,
             Qt::KeyboardModifiers Mods) {
    QMouseEvent event(Type, QPointF(P), QPointF(Viewport()->mapToGlobal(P)), Button, Buttons, Mods);
    Send(Viewport(), &event);
  }

  Qt::MouseButton Button() {
    static constexpr Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::LeftButton, Qt::RightButton,
                                                  Qt::MiddleButton};
    return buttons[In.ConsumeIntegralInRange(0, 3)];
  }

  void Click(QPoint P, int Count, Qt::KeyboardModifiers Mods) {
    for (int i = 0; i < Count; ++i) {
      // Qt sends the second press of a double click as a double-click event.
      Mouse(i == 1 ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress, P, Qt::LeftButton,
            Qt::LeftButton, Mods);
      Mouse(QEvent::MouseButtonRelease, P, Qt::LeftButton, Qt::NoButton, Mods);
    }
  }

  void Key(Qt::Key K, Qt::KeyboardModifiers Mods, bool AutoRepeat) {
    const QString text = KeyText(K, Mods);
    QKeyEvent press(QEvent::KeyPress, K, Mods, text, AutoRepeat);
    Send(Control.get(), &press);
    QKeyEvent release(QEvent::KeyRelease, K, Mods, text, AutoRepeat);
    Send(Control.get(), &release);
  }

  QString Text(size_t Max) {
    const std::string bytes = In.ConsumeRandomLengthString(Max);
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
  }

  void Load(size_t Index) {
    Trace("load", QString::fromStdString(g_documents[Index]));
    // From the file, so that links to other files resolve beside it.
    Guarded([&] { Control->LoadFromFile(QString::fromStdString(g_documents[Index])); });
  }

  void Paint() {
    if (Paints++ >= kMaxPaints) return;
    try {
      Control->grab();
    } catch (const std::exception& E) {
      Fail("exception out of painting", E.what());
    }
  }

  void Act() {
    const QPoint p = Point();
    const Qt::KeyboardModifiers mods = Modifiers(In.ConsumeIntegral<uint8_t>());
    const int action = In.ConsumeIntegralInRange(0, 24);
    Trace("action", QStringLiteral("%1 at %2,%3 modifiers %4")
                        .arg(action)
                        .arg(p.x())
                        .arg(p.y())
                        .arg(mods.toInt()));
    switch (action) {
      case 0: {
        const Qt::MouseButton b = Button();
        Mouse(QEvent::MouseButtonPress, p, b, b, mods);
        break;
      }
      case 1:
        Mouse(QEvent::MouseMove, p, Qt::NoButton, In.ConsumeBool() ? Qt::LeftButton : Qt::NoButton,
              mods);
        break;
      case 2: {
        const Qt::MouseButton b = Button();
        Mouse(QEvent::MouseButtonRelease, p, b, Qt::NoButton, mods);
        break;
      }
      case 3:
        Click(p, In.ConsumeIntegralInRange(1, 3), mods);
        break;
      case 4: {
        // A drag selection, possibly beyond the window.
        Mouse(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, mods);
        const QPoint to = Point();
        Mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, mods);
        Mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, mods);
        break;
      }
      case 5: {
        const int delta = In.ConsumeIntegralInRange(-3, 3) * 120 + In.ConsumeIntegralInRange(-2, 2);
        const QPointF pos(p);
        QWheelEvent event(pos, Viewport()->mapToGlobal(pos), QPoint(),
                          In.ConsumeBool() ? QPoint(delta, 0) : QPoint(0, delta), Qt::NoButton,
                          mods, Qt::NoScrollPhase, false);
        Send(Viewport(), &event);
        break;
      }
      case 6:
      case 7: {
        const Qt::Key k = kKeys[In.ConsumeIntegralInRange<size_t>(0, std::size(kKeys) - 1)];
        Key(k, mods, In.ConsumeBool());
        break;
      }
      case 8: {
        // Characters typed one by one, as into a form field.
        const QString text = Text(12);
        for (QChar c : text) {
          QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
          Send(Control.get(), &press);
        }
        break;
      }
      case 9: {
        QInputMethodEvent event;
        event.setCommitString(Text(8));
        Send(Control.get(), &event);
        break;
      }
      case 10: {
        const QSize s(In.ConsumeIntegralInRange(1, kMaxSide),
                      In.ConsumeIntegralInRange(1, kMaxSide));
        Control->resize(s);
        break;
      }
      case 11:
        Control->SetScaleMode(static_cast<TPdfControlScaleMode>(In.ConsumeIntegralInRange(0, 3)));
        break;
      case 12:
        Control->SetZoomPercentage(In.ConsumeIntegralInRange(-10, 12000));
        break;
      case 13:
        Control->SetRotation(static_cast<TPdfPageRotation>(In.ConsumeIntegralInRange(0, 3)));
        break;
      case 14:
        switch (In.ConsumeIntegralInRange(0, 3)) {
          case 0:
            Guarded([&] { Control->SetPageIndex(In.ConsumeIntegralInRange(-2, kManyPages + 2)); });
            break;
          case 1:
            Guarded([&] { Control->GotoNextPage(In.ConsumeBool()); });
            break;
          case 2:
            Guarded([&] { Control->GotoPrevPage(In.ConsumeBool()); });
            break;
          default:
            Guarded([&] { Control->ScrollContent(p.x() * 4, p.y() * 4, In.ConsumeBool()); });
            break;
        }
        break;
      case 15: {
        const QString text = Text(10);
        const bool matchCase = In.ConsumeBool();
        const bool wholeWord = In.ConsumeBool();
        Trace("highlight", QStringLiteral("%1 (case %2, word %3)")
                               .arg(QString::fromLatin1(text.toUtf8().toHex(' ')))
                               .arg(matchCase)
                               .arg(wholeWord));
        switch (In.ConsumeIntegralInRange(0, 2)) {
          case 0:
            Guarded([&] { Control->HightlightText(text, matchCase, wholeWord); });
            break;
          case 1:
            Guarded([&] { Control->AddHightlightText(text, matchCase, wholeWord); });
            break;
          default:
            Control->ClearHighlightText();
            break;
        }
        break;
      }
      case 16:
        Load(In.ConsumeIntegralInRange<size_t>(0, g_documents.size() - 1));
        break;
      case 17:
        switch (In.ConsumeIntegralInRange(0, 6)) {
          case 0:
            Guarded([&] { Control->SelectAll(); });
            break;
          case 1:
            Guarded([&] { Control->CopyToClipboard(); });
            break;
          case 2:
            Guarded([&] { Control->CopyFormTextToClipboard(); });
            break;
          case 3:
            Guarded([&] { Control->CutFormTextToClipboard(); });
            break;
          case 4:
            QApplication::clipboard()->setText(Text(16));
            Guarded([&] { Control->PasteFormTextFromClipboard(); });
            break;
          case 5:
            Guarded([&] { Control->SelectAllFormText(); });
            break;
          default:
            Control->ClearSelection();
            break;
        }
        break;
      case 18: {
        const int index = In.ConsumeIntegralInRange(-2, 600);
        switch (In.ConsumeIntegralInRange(0, 3)) {
          case 0:
            Guarded([&] { Control->SelectText(index, In.ConsumeIntegralInRange(-2, 600)); });
            break;
          case 1:
            Guarded([&] { Control->SelectWord(index); });
            break;
          case 2:
            Guarded([&] { Control->SelectLine(index); });
            break;
          default: {
            const QPoint q = Point();
            Guarded([&] { Control->GetTextInRect(TRect{p.x(), p.y(), q.x(), q.y()}); });
            break;
          }
        }
        break;
      }
      case 19:
        Paint();
        break;
      case 20: {
        QFocusEvent event(In.ConsumeBool() ? QEvent::FocusIn : QEvent::FocusOut);
        Send(Control.get(), &event);
        break;
      }
      case 21: {
        QEvent event(QEvent::Leave);
        Send(Viewport(), &event);
        break;
      }
      case 22:
        switch (In.ConsumeIntegralInRange(0, 5)) {
          case 0:
            Control->SetAllowFormEvents(In.ConsumeBool());
            break;
          case 1:
            Control->SetAllowUserTextSelection(In.ConsumeBool());
            break;
          case 2:
            Control->SetChangePageOnMouseScrolling(In.ConsumeBool());
            break;
          case 3:
            Control->SetBufferedPageDraw(In.ConsumeBool());
            break;
          case 4: {
            TPdfPageRenderOptions options;
            if (In.ConsumeBool()) options.insert(proAnnotations);
            if (In.ConsumeBool()) options.insert(proPrinting);
            if (In.ConsumeBool()) options.insert(proLCDOptimized);
            Control->SetDrawOptions(options);
            break;
          }
          default:
            Control->SetSmoothScroll(In.ConsumeBool());
            break;
        }
        break;
      case 23:
        // Posted events (deferred repaints, scroll-bar updates) are delivered.
        try {
          QApplication::processEvents();
        } catch (const std::exception& E) {
          Fail("exception out of the event loop", E.what());
        }
        break;
      default:
        Control->SetLinkOptions(TPdfControlLinkOptions::FromBits(In.ConsumeIntegral<uint8_t>()));
        break;
    }
  }

  FuzzedDataProvider& In;
  std::unique_ptr<TPdfControl> Control;
  int Paints = 0;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* Argc, char*** Argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Lives until the process ends: destroyed by the exit handlers, it would run after Qt's own
  // statics are gone.
  static std::unique_ptr<QApplication> app = std::make_unique<QApplication>(*Argc, *Argv);
  std::atexit([] { (void)app.release(); });
  // No input may reach the desktop's browser or file opener.
  TPdfControl::SetShellOpener([](const QUrl&) { return true; });
  for (const char* name : {"text.pdf", "links.pdf", "forms.pdf", "multipage.pdf", "longtext.pdf",
                           "annots.pdf", "rotated.pdf"}) {
    g_documents.push_back(std::string(CORVANE_FIXTURES) + "/" + name);
  }
  static std::string folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "fuzz-view-XXXXXX").string();
    if (!mkdtemp(pattern.data())) Fail("setup", "mkdtemp failed");
    return pattern;
  }();
  g_documents.push_back(WriteManyPages(folder));
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  FuzzedDataProvider input(Data, Size);
  TSession(input).Run();
  return 0;
}
