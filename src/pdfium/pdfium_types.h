#pragma once
// Our own declarations of the PDFium C types the program passes across the library boundary.
// Layouts follow PDFium's public C interface (x86-64, LP64).
#include <cstddef>
#include <cstdint>

#define CORVANE_PDFIUM_HANDLE(name) \
  struct name##_t__;                \
  typedef struct name##_t__* name

CORVANE_PDFIUM_HANDLE(FPDF_ACTION);
CORVANE_PDFIUM_HANDLE(FPDF_ANNOTATION);
CORVANE_PDFIUM_HANDLE(FPDF_ATTACHMENT);
CORVANE_PDFIUM_HANDLE(FPDF_BITMAP);
CORVANE_PDFIUM_HANDLE(FPDF_BOOKMARK);
CORVANE_PDFIUM_HANDLE(FPDF_DEST);
CORVANE_PDFIUM_HANDLE(FPDF_DOCUMENT);
CORVANE_PDFIUM_HANDLE(FPDF_FORMHANDLE);
CORVANE_PDFIUM_HANDLE(FPDF_LINK);
CORVANE_PDFIUM_HANDLE(FPDF_PAGE);
CORVANE_PDFIUM_HANDLE(FPDF_PAGELINK);
CORVANE_PDFIUM_HANDLE(FPDF_PAGEOBJECT);
CORVANE_PDFIUM_HANDLE(FPDF_SCHHANDLE);
CORVANE_PDFIUM_HANDLE(FPDF_SIGNATURE);
CORVANE_PDFIUM_HANDLE(FPDF_STRUCTELEMENT);
CORVANE_PDFIUM_HANDLE(FPDF_STRUCTTREE);
CORVANE_PDFIUM_HANDLE(FPDF_TEXTPAGE);
CORVANE_PDFIUM_HANDLE(FPDF_WIDGET);
CORVANE_PDFIUM_HANDLE(FPDF_SKIA_CANVAS);
#undef CORVANE_PDFIUM_HANDLE

typedef int FPDF_BOOL;
typedef int FPDF_RESULT;
typedef unsigned long FPDF_DWORD;
typedef float FS_FLOAT;
typedef unsigned short FPDF_WCHAR;
typedef const FPDF_WCHAR* FPDF_WIDESTRING;
typedef const char* FPDF_BYTESTRING;
typedef const char* FPDF_STRING;
typedef int FPDF_ANNOTATION_SUBTYPE;
typedef int FPDF_ANNOT_APPEARANCEMODE;
typedef int FPDFANNOT_COLORTYPE;
typedef int FPDF_OBJECT_TYPE;
typedef int FPDF_FILEIDTYPE;
typedef void* FPDF_HDC;

struct FS_RECTF {
  float left;
  float top;
  float right;
  float bottom;
};

struct FS_SIZEF {
  float width;
  float height;
};

struct FS_POINTF {
  float x;
  float y;
};

// A text markup's quadrilateral: upper left, upper right, lower left, lower right.
struct FS_QUADPOINTSF {
  float x1;
  float y1;
  float x2;
  float y2;
  float x3;
  float y3;
  float x4;
  float y4;
};

struct FPDF_BSTR {
  char* str;
  int len;
};

struct FPDF_LIBRARY_CONFIG {
  int version;
  const char** m_pUserFontPaths;
  void* m_pIsolate;
  unsigned int m_v8EmbedderSlot;
  void* m_pPlatform;
  int m_RendererType;
};
static_assert(sizeof(FPDF_LIBRARY_CONFIG) == 48, "the library reads a 48-byte record");

struct FPDF_FILEACCESS {
  unsigned long m_FileLen;
  int (*m_GetBlock)(void* param, unsigned long position, unsigned char* pBuf, unsigned long size);
  void* m_Param;
};

struct FPDF_FILEWRITE {
  int version;
  int (*WriteBlock)(FPDF_FILEWRITE* pThis, const void* pData, unsigned long size);
};

struct UNSUPPORT_INFO {
  int version;
  void (*FSDK_UnSupport_Handler)(UNSUPPORT_INFO* pThis, int nType);
};

struct FPDF_SYSTEMTIME {
  unsigned short wYear;
  unsigned short wMonth;
  unsigned short wDayOfWeek;
  unsigned short wDay;
  unsigned short wHour;
  unsigned short wMinute;
  unsigned short wSecond;
  unsigned short wMilliseconds;
};

// The script platform; the program never fills a callback, so they are plain pointers here.
struct IPDF_JSPLATFORM {
  int version;
  void* app_alert;
  void* app_beep;
  void* app_response;
  void* Doc_getFilePath;
  void* Doc_mail;
  void* Doc_print;
  void* Doc_submitForm;
  void* Doc_gotoPage;
  void* Field_browse;
  void* m_pFormfillinfo;
  void* m_isolate;
  unsigned int m_v8EmbedderSlot;
};

typedef void (*TimerCallback)(int idEvent);
struct FPDF_FILEHANDLER;

struct FPDF_FORMFILLINFO {
  int version;
  void (*Release)(FPDF_FORMFILLINFO* pThis);
  void (*FFI_Invalidate)(FPDF_FORMFILLINFO* pThis, FPDF_PAGE page, double left, double top,
                         double right, double bottom);
  void (*FFI_OutputSelectedRect)(FPDF_FORMFILLINFO* pThis, FPDF_PAGE page, double left, double top,
                                 double right, double bottom);
  void (*FFI_SetCursor)(FPDF_FORMFILLINFO* pThis, int nCursorType);
  int (*FFI_SetTimer)(FPDF_FORMFILLINFO* pThis, int uElapse, TimerCallback lpTimerFunc);
  void (*FFI_KillTimer)(FPDF_FORMFILLINFO* pThis, int nTimerID);
  FPDF_SYSTEMTIME (*FFI_GetLocalTime)(FPDF_FORMFILLINFO* pThis);
  void (*FFI_OnChange)(FPDF_FORMFILLINFO* pThis);
  FPDF_PAGE (*FFI_GetPage)(FPDF_FORMFILLINFO* pThis, FPDF_DOCUMENT document, int nPageIndex);
  FPDF_PAGE (*FFI_GetCurrentPage)(FPDF_FORMFILLINFO* pThis, FPDF_DOCUMENT document);
  int (*FFI_GetRotation)(FPDF_FORMFILLINFO* pThis, FPDF_PAGE page);
  void (*FFI_ExecuteNamedAction)(FPDF_FORMFILLINFO* pThis, FPDF_BYTESTRING namedAction);
  void (*FFI_SetTextFieldFocus)(FPDF_FORMFILLINFO* pThis, FPDF_WIDESTRING value,
                                FPDF_DWORD valueLen, FPDF_BOOL is_focus);
  void (*FFI_DoURIAction)(FPDF_FORMFILLINFO* pThis, FPDF_BYTESTRING bsURI);
  void (*FFI_DoGoToAction)(FPDF_FORMFILLINFO* pThis, int nPageIndex, int zoomMode, float* fPosArray,
                           int sizeofArray);
  IPDF_JSPLATFORM* m_pJsPlatform;
  // Version 2 (XFA) members.
  FPDF_BOOL xfa_disabled;
  void* FFI_DisplayCaret;
  void* FFI_GetCurrentPageIndex;
  void* FFI_SetCurrentPage;
  void* FFI_GotoURL;
  void* FFI_GetPageViewRect;
  void* FFI_PageEvent;
  void* FFI_PopupMenu;
  void* FFI_OpenFile;
  void* FFI_EmailTo;
  void* FFI_UploadTo;
  void* FFI_GetPlatform;
  void* FFI_GetLanguage;
  void* FFI_DownloadFromURL;
  void* FFI_PostRequestURL;
  void* FFI_PutRequestURL;
  void (*FFI_OnFocusChange)(FPDF_FORMFILLINFO* pThis, FPDF_ANNOTATION annot, int page_index);
  void* FFI_DoURIActionWithKeyboardModifier;
};

// Errors of FPDF_GetLastError.
enum : unsigned long {
  FPDF_ERR_SUCCESS = 0,
  FPDF_ERR_UNKNOWN = 1,
  FPDF_ERR_FILE = 2,
  FPDF_ERR_FORMAT = 3,
  FPDF_ERR_PASSWORD = 4,
  FPDF_ERR_SECURITY = 5,
  FPDF_ERR_PAGE = 6,
  FPDF_ERR_XFALOAD = 7,
  FPDF_ERR_XFALAYOUT = 8,
};

// Render flags.
enum : int {
  FPDF_ANNOT = 0x01,
  FPDF_LCD_TEXT = 0x02,
  FPDF_NO_NATIVETEXT = 0x04,
  FPDF_GRAYSCALE = 0x08,
  FPDF_REVERSE_BYTE_ORDER = 0x10,
  FPDF_NO_CATCH = 0x100,
  FPDF_RENDER_LIMITEDIMAGECACHE = 0x200,
  FPDF_RENDER_FORCEHALFTONE = 0x400,
  FPDF_PRINTING = 0x800,
};

// Progressive rendering: colours for paths and text (0xAARRGGBB), the caller's pause check and
// the status values.
struct FPDF_COLORSCHEME {
  FPDF_DWORD path_fill_color;
  FPDF_DWORD path_stroke_color;
  FPDF_DWORD text_fill_color;
  FPDF_DWORD text_stroke_color;
};
struct IFSDK_PAUSE {
  int version;  // 1
  FPDF_BOOL (*NeedToPauseNow)(IFSDK_PAUSE* pThis);
  void* user;
};
enum : int {
  FPDF_RENDER_READY = 0,
  FPDF_RENDER_TOBECONTINUED = 1,
  FPDF_RENDER_DONE = 2,
  FPDF_RENDER_FAILED = 3,
};

// Bitmap formats.
enum : int {
  FPDFBitmap_Unknown = 0,
  FPDFBitmap_Gray = 1,
  FPDFBitmap_BGR = 2,
  FPDFBitmap_BGRx = 3,
  FPDFBitmap_BGRA = 4,
};

// Action types of FPDFAction_GetType.
enum : unsigned long {
  PDFACTION_UNSUPPORTED = 0,
  PDFACTION_GOTO = 1,
  PDFACTION_REMOTEGOTO = 2,
  PDFACTION_URI = 3,
  PDFACTION_LAUNCH = 4,
  PDFACTION_EMBEDDEDGOTO = 5,
};

// Destination view kinds of FPDFDest_GetView.
enum : unsigned long {
  PDFDEST_VIEW_UNKNOWN_MODE = 0,
  PDFDEST_VIEW_XYZ = 1,
  PDFDEST_VIEW_FIT = 2,
  PDFDEST_VIEW_FITH = 3,
  PDFDEST_VIEW_FITV = 4,
  PDFDEST_VIEW_FITR = 5,
  PDFDEST_VIEW_FITB = 6,
  PDFDEST_VIEW_FITBH = 7,
  PDFDEST_VIEW_FITBV = 8,
};

// Annotation subtypes.
enum : int {
  FPDF_ANNOT_UNKNOWN = 0,
  FPDF_ANNOT_TEXT = 1,
  FPDF_ANNOT_LINK = 2,
  FPDF_ANNOT_FREETEXT = 3,
  FPDF_ANNOT_LINE = 4,
  FPDF_ANNOT_SQUARE = 5,
  FPDF_ANNOT_CIRCLE = 6,
  FPDF_ANNOT_POLYGON = 7,
  FPDF_ANNOT_POLYLINE = 8,
  FPDF_ANNOT_HIGHLIGHT = 9,
  FPDF_ANNOT_UNDERLINE = 10,
  FPDF_ANNOT_SQUIGGLY = 11,
  FPDF_ANNOT_STRIKEOUT = 12,
  FPDF_ANNOT_STAMP = 13,
  FPDF_ANNOT_CARET = 14,
  FPDF_ANNOT_INK = 15,
  FPDF_ANNOT_POPUP = 16,
  FPDF_ANNOT_FILEATTACHMENT = 17,
  FPDF_ANNOT_SOUND = 18,
  FPDF_ANNOT_MOVIE = 19,
  FPDF_ANNOT_WIDGET = 20,
  FPDF_ANNOT_SCREEN = 21,
  FPDF_ANNOT_PRINTERMARK = 22,
  FPDF_ANNOT_TRAPNET = 23,
  FPDF_ANNOT_WATERMARK = 24,
  FPDF_ANNOT_THREED = 25,
  FPDF_ANNOT_RICHMEDIA = 26,
  FPDF_ANNOT_XFAWIDGET = 27,
  FPDF_ANNOT_REDACT = 28,
};

// Page object kinds of FPDFPageObj_GetType.
enum : int {
  FPDF_PAGEOBJ_TEXT = 1,
  FPDF_PAGEOBJ_PATH = 2,
};

// Colour kinds of FPDFAnnot_SetColor and GetColor.
enum : int {
  FPDFANNOT_COLORTYPE_Color = 0,
  FPDFANNOT_COLORTYPE_InteriorColor = 1,
};

// Annotation flags of FPDFAnnot_GetFlags and SetFlags.
enum : int {
  FPDF_ANNOT_FLAG_HIDDEN = 1 << 1,
  FPDF_ANNOT_FLAG_PRINT = 1 << 2,
};

// Appearance modes of FPDFAnnot_GetAP.
enum : int {
  FPDF_ANNOT_APPEARANCEMODE_NORMAL = 0,
  FPDF_ANNOT_APPEARANCEMODE_ROLLOVER = 1,
  FPDF_ANNOT_APPEARANCEMODE_DOWN = 2,
};

// Form field types of FPDFAnnot_GetFormFieldType.
enum : int {
  FPDF_FORMFIELD_UNKNOWN = 0,
  FPDF_FORMFIELD_PUSHBUTTON = 1,
  FPDF_FORMFIELD_CHECKBOX = 2,
  FPDF_FORMFIELD_RADIOBUTTON = 3,
  FPDF_FORMFIELD_COMBOBOX = 4,
  FPDF_FORMFIELD_LISTBOX = 5,
  FPDF_FORMFIELD_TEXTFIELD = 6,
  FPDF_FORMFIELD_SIGNATURE = 7,
};

// Object types of FPDFAttachment_GetValueType.
enum : int {
  FPDF_OBJECT_UNKNOWN = 0,
  FPDF_OBJECT_BOOLEAN = 1,
  FPDF_OBJECT_NUMBER = 2,
  FPDF_OBJECT_STRING = 3,
  FPDF_OBJECT_NAME = 4,
  FPDF_OBJECT_ARRAY = 5,
  FPDF_OBJECT_DICTIONARY = 6,
  FPDF_OBJECT_STREAM = 7,
  FPDF_OBJECT_NULLOBJ = 8,
  FPDF_OBJECT_REFERENCE = 9,
};

// Save flags of FPDF_SaveAsCopy.
enum : FPDF_DWORD {
  FPDF_INCREMENTAL = 1,
  FPDF_NO_INCREMENTAL = 2,
  FPDF_REMOVE_SECURITY = 3,
};

// Form modifier flags of the FORM_On... calls.
enum : int {
  FWL_EVENTFLAG_ShiftKey = 1 << 0,
  FWL_EVENTFLAG_ControlKey = 1 << 1,
  FWL_EVENTFLAG_AltKey = 1 << 2,
  FWL_EVENTFLAG_MetaKey = 1 << 3,
  FWL_EVENTFLAG_KeyPad = 1 << 4,
  FWL_EVENTFLAG_AutoRepeat = 1 << 5,
  FWL_EVENTFLAG_LeftButtonDown = 1 << 6,
  FWL_EVENTFLAG_MiddleButtonDown = 1 << 7,
  FWL_EVENTFLAG_RightButtonDown = 1 << 8,
};

// Document and page additional-action types.
enum : int {
  FPDFDOC_AACTION_WC = 0x10,
  FPDFDOC_AACTION_WS = 0x11,
  FPDFDOC_AACTION_DS = 0x12,
  FPDFDOC_AACTION_WP = 0x13,
  FPDFDOC_AACTION_DP = 0x14,
  FPDFPAGE_AACTION_OPEN = 0,
  FPDFPAGE_AACTION_CLOSE = 1,
};

// Interactive form kinds (FPDF_GetFormType).
enum : int {
  FORMTYPE_NONE = 0,
  FORMTYPE_ACRO_FORM = 1,
  FORMTYPE_XFA_FULL = 2,
  FORMTYPE_XFA_FOREGROUND = 3,
};

// Flatten modes and results.
enum : int {
  FLAT_NORMALDISPLAY = 0,
  FLAT_PRINT = 1,
  FLATTEN_FAIL = 0,
  FLATTEN_SUCCESS = 1,
  FLATTEN_NOTHINGTODO = 2,
};
