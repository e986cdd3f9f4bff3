#pragma once
// The binding table's rows, in table order: PDFIUM_REQUIRED(result, name, parameters) for a
// function every usable library exports, PDFIUM_OPTIONAL(...) for one that only some builds
// export (Windows-only entry points are optional on this platform). Each row becomes one
// function-pointer slot named after the function.
#include "pdfium/pdfium_types.h"

// clang-format off
#define PDFIUM_FUNCTION_TABLE(PDFIUM_REQUIRED, PDFIUM_OPTIONAL) \
  PDFIUM_REQUIRED(void, FPDF_InitLibraryWithConfig, (const FPDF_LIBRARY_CONFIG* config)) \
  PDFIUM_REQUIRED(void, FPDF_InitLibrary, ()) \
  PDFIUM_REQUIRED(void, FPDF_DestroyLibrary, ()) \
  PDFIUM_REQUIRED(void, FPDF_SetSandBoxPolicy, (FPDF_DWORD policy, FPDF_BOOL enable)) \
  PDFIUM_OPTIONAL(FPDF_BOOL, FPDF_SetPrintMode, (int mode)) \
  PDFIUM_REQUIRED(FPDF_DOCUMENT, FPDF_LoadDocument, (FPDF_STRING file_path, FPDF_BYTESTRING password)) \
  PDFIUM_REQUIRED(FPDF_DOCUMENT, FPDF_LoadMemDocument, (const void* data_buf, int size, FPDF_BYTESTRING password)) \
  PDFIUM_REQUIRED(FPDF_DOCUMENT, FPDF_LoadMemDocument64, (const void* data_buf, size_t size, FPDF_BYTESTRING password)) \
  PDFIUM_REQUIRED(FPDF_DOCUMENT, FPDF_LoadCustomDocument, (FPDF_FILEACCESS* file_access, FPDF_BYTESTRING password)) \
  PDFIUM_REQUIRED(FPDF_BOOL, FPDF_GetFileVersion, (FPDF_DOCUMENT doc, int* file_version)) \
  PDFIUM_REQUIRED(unsigned long, FPDF_GetLastError, ()) \
  PDFIUM_REQUIRED(unsigned long, FPDF_GetDocPermissions, (FPDF_DOCUMENT document)) \
  PDFIUM_REQUIRED(int, FPDF_GetSecurityHandlerRevision, (FPDF_DOCUMENT document)) \
  PDFIUM_REQUIRED(int, FPDF_GetPageCount, (FPDF_DOCUMENT document)) \
  PDFIUM_REQUIRED(FPDF_PAGE, FPDF_LoadPage, (FPDF_DOCUMENT document, int page_index)) \
  PDFIUM_REQUIRED(float, FPDF_GetPageWidthF, (FPDF_PAGE page)) \
  PDFIUM_REQUIRED(float, FPDF_GetPageHeightF, (FPDF_PAGE page)) \
  PDFIUM_REQUIRED(FPDF_BOOL, FPDF_GetPageSizeByIndexF, (FPDF_DOCUMENT document, int page_index, FS_SIZEF* size)) \
  PDFIUM_OPTIONAL(void, FPDF_RenderPage, (FPDF_HDC dc, FPDF_PAGE page, int start_x, int start_y, int size_x, int size_y, int rotate, int flags)) \
  PDFIUM_REQUIRED(void, FPDF_RenderPageBitmap, (FPDF_BITMAP bitmap, FPDF_PAGE page, int start_x, int start_y, int size_x, int size_y, int rotate, int flags)) \
  PDFIUM_REQUIRED(int, FPDF_RenderPageBitmap_Start, (FPDF_BITMAP bitmap, FPDF_PAGE page, int start_x, int start_y, int size_x, int size_y, int rotate, int flags, IFSDK_PAUSE* pause)) \
  PDFIUM_REQUIRED(int, FPDF_RenderPageBitmapWithColorScheme_Start, (FPDF_BITMAP bitmap, FPDF_PAGE page, int start_x, int start_y, int size_x, int size_y, int rotate, int flags, const FPDF_COLORSCHEME* color_scheme, IFSDK_PAUSE* pause)) \
  PDFIUM_REQUIRED(int, FPDF_RenderPage_Continue, (FPDF_PAGE page, IFSDK_PAUSE* pause)) \
  PDFIUM_REQUIRED(void, FPDF_RenderPage_Close, (FPDF_PAGE page)) \
  PDFIUM_REQUIRED(void, FPDF_ClosePage, (FPDF_PAGE page)) \
  PDFIUM_REQUIRED(void, FPDF_CloseDocument, (FPDF_DOCUMENT document)) \
  PDFIUM_REQUIRED(FPDF_BOOL, FPDF_DeviceToPage, (FPDF_PAGE page, int start_x, int start_y, int size_x, int size_y, int rotate, int device_x, int device_y, double* page_x, double* page_y)) \
  PDFIUM_REQUIRED(FPDF_BOOL, FPDF_PageToDevice, (FPDF_PAGE page, int start_x, int start_y, int size_x, int size_y, int rotate, double page_x, double page_y, int* device_x, int* device_y)) \
  PDFIUM_REQUIRED(FPDF_BITMAP, FPDFBitmap_Create, (int width, int height, int alpha)) \
  PDFIUM_REQUIRED(FPDF_BITMAP, FPDFBitmap_CreateEx, (int width, int height, int format, void* first_scan, int stride)) \
  PDFIUM_REQUIRED(FPDF_BOOL, FPDFBitmap_FillRect, (FPDF_BITMAP bitmap, int left, int top, int width, int height, FPDF_DWORD color)) \
  PDFIUM_REQUIRED(void*, FPDFBitmap_GetBuffer, (FPDF_BITMAP bitmap)) \
  PDFIUM_REQUIRED(int, FPDFBitmap_GetWidth, (FPDF_BITMAP bitmap)) \
  PDFIUM_REQUIRED(int, FPDFBitmap_GetHeight, (FPDF_BITMAP bitmap)) \
  PDFIUM_REQUIRED(int, FPDFBitmap_GetStride, (FPDF_BITMAP bitmap)) \
  PDFIUM_REQUIRED(void, FPDFBitmap_Destroy, (FPDF_BITMAP bitmap)) \
  PDFIUM_REQUIRED(FPDF_BOOL, FPDF_VIEWERREF_GetPrintScaling, (FPDF_DOCUMENT document)) \
  PDFIUM_REQUIRED(int, FPDF_VIEWERREF_GetNumCopies, (FPDF_DOCUMENT document)) \
  PDFIUM_REQUIRED(unsigned long, FPDF_GetMetaText, (FPDF_DOCUMENT document, FPDF_BYTESTRING tag, void* buffer, unsigned long buflen)) \
  PDFIUM_REQUIRED(unsigned long, FPDF_GetFileIdentifier, (FPDF_DOCUMENT document, FPDF_FILEIDTYPE id_type, void* buffer, unsigned long buflen)) \
  /* links, actions, destinations */ \
  PDFIUM_REQUIRED(FPDF_DEST, FPDFLink_GetDest, (FPDF_DOCUMENT document, FPDF_LINK link)) \
  PDFIUM_REQUIRED(FPDF_ACTION, FPDFLink_GetAction, (FPDF_LINK link)) \
  PDFIUM_REQUIRED(FPDF_LINK, FPDFLink_GetLinkAtPoint, (FPDF_PAGE page, double x, double y)) \
  PDFIUM_REQUIRED(unsigned long, FPDFAction_GetType, (FPDF_ACTION action)) \
  PDFIUM_REQUIRED(FPDF_DEST, FPDFAction_GetDest, (FPDF_DOCUMENT document, FPDF_ACTION action)) \
  PDFIUM_REQUIRED(unsigned long, FPDFAction_GetFilePath, (FPDF_ACTION action, void* buffer, unsigned long buflen)) \
  PDFIUM_REQUIRED(unsigned long, FPDFAction_GetURIPath, (FPDF_DOCUMENT document, FPDF_ACTION action, void* buffer, unsigned long buflen)) \
  PDFIUM_REQUIRED(int, FPDFDest_GetDestPageIndex, (FPDF_DOCUMENT document, FPDF_DEST dest)) \
  PDFIUM_REQUIRED(unsigned long, FPDFDest_GetView, (FPDF_DEST dest, unsigned long* num_params, FS_FLOAT* params)) \
  PDFIUM_REQUIRED(FPDF_BOOL, FPDFDest_GetLocationInPage, (FPDF_DEST dest, FPDF_BOOL* has_x, FPDF_BOOL* has_y, FPDF_BOOL* has_zoom, FS_FLOAT* x, FS_FLOAT* y, FS_FLOAT* zoom)) \
  /* outline */ \
  PDFIUM_REQUIRED(FPDF_BOOKMARK, FPDFBookmark_GetFirstChild, (FPDF_DOCUMENT document, FPDF_BOOKMARK bookmark)) \
  PDFIUM_REQUIRED(FPDF_BOOKMARK, FPDFBookmark_GetNextSibling, (FPDF_DOCUMENT document, FPDF_BOOKMARK bookmark)) \
  PDFIUM_REQUIRED(unsigned long, FPDFBookmark_GetTitle, (FPDF_BOOKMARK bookmark, void* buffer, unsigned long buflen)) \
  PDFIUM_REQUIRED(int, FPDFBookmark_GetCount, (FPDF_BOOKMARK bookmark)) \
  PDFIUM_REQUIRED(FPDF_DEST, FPDFBookmark_GetDest, (FPDF_DOCUMENT document, FPDF_BOOKMARK bookmark)) \
  PDFIUM_REQUIRED(FPDF_ACTION, FPDFBookmark_GetAction, (FPDF_BOOKMARK bookmark)) \
  /* text and search */ \
  PDFIUM_REQUIRED(FPDF_TEXTPAGE, FPDFText_LoadPage, (FPDF_PAGE page)) \
  PDFIUM_REQUIRED(void, FPDFText_ClosePage, (FPDF_TEXTPAGE text_page)) \
  PDFIUM_REQUIRED(int, FPDFText_CountChars, (FPDF_TEXTPAGE text_page)) \
  PDFIUM_REQUIRED(unsigned int, FPDFText_GetUnicode, (FPDF_TEXTPAGE text_page, int index)) \
  PDFIUM_REQUIRED(double, FPDFText_GetFontSize, (FPDF_TEXTPAGE text_page, int index)) \
  PDFIUM_REQUIRED(FPDF_BOOL, FPDFText_GetCharBox, (FPDF_TEXTPAGE text_page, int index, double* left, double* right, double* bottom, double* top)) \
  PDFIUM_REQUIRED(int, FPDFText_GetCharIndexAtPos, (FPDF_TEXTPAGE text_page, double x, double y, double x_tolerance, double y_tolerance)) \
  PDFIUM_REQUIRED(int, FPDFText_GetText, (FPDF_TEXTPAGE text_page, int start_index, int count, unsigned short* result)) \
  PDFIUM_REQUIRED(int, FPDFText_CountRects, (FPDF_TEXTPAGE text_page, int start_index, int count)) \
  PDFIUM_REQUIRED(FPDF_BOOL, FPDFText_GetRect, (FPDF_TEXTPAGE text_page, int rect_index, double* left, double* top, double* right, double* bottom)) \
  PDFIUM_REQUIRED(int, FPDFText_GetBoundedText, (FPDF_TEXTPAGE text_page, double left, double top, double right, double bottom, unsigned short* buffer, int buflen)) \
  PDFIUM_REQUIRED(FPDF_SCHHANDLE, FPDFText_FindStart, (FPDF_TEXTPAGE text_page, FPDF_WIDESTRING findwhat, unsigned long flags, int start_index)) \
  PDFIUM_REQUIRED(FPDF_BOOL, FPDFText_FindNext, (FPDF_SCHHANDLE handle)) \
  PDFIUM_REQUIRED(FPDF_BOOL, FPDFText_FindPrev, (FPDF_SCHHANDLE handle)) \
  PDFIUM_REQUIRED(int, FPDFText_GetSchResultIndex, (FPDF_SCHHANDLE handle)) \
  PDFIUM_REQUIRED(int, FPDFText_GetSchCount, (FPDF_SCHHANDLE handle)) \
  PDFIUM_REQUIRED(void, FPDFText_FindClose, (FPDF_SCHHANDLE handle)) \
  PDFIUM_REQUIRED(FPDF_PAGEOBJECT, FPDFText_GetTextObject, (FPDF_TEXTPAGE text_page, int index)) \
  PDFIUM_REQUIRED(int, FPDFPageObj_GetMarkedContentID, (FPDF_PAGEOBJECT page_object)) \
  PDFIUM_REQUIRED(int, FPDFPage_CountObjects, (FPDF_PAGE page)) \
  PDFIUM_REQUIRED(FPDF_PAGEOBJECT, FPDFPage_GetObject, (FPDF_PAGE page, int index)) \
  PDFIUM_REQUIRED(FPDF_BOOL, FPDFPageObj_GetBounds, (FPDF_PAGEOBJECT page_object, float* left, float* bottom, float* right, float* top)) \
  PDFIUM_REQUIRED(FPDF_STRUCTTREE, FPDF_StructTree_GetForPage, (FPDF_PAGE page)) \
  PDFIUM_REQUIRED(void, FPDF_StructTree_Close, (FPDF_STRUCTTREE struct_tree)) \
  PDFIUM_REQUIRED(int, FPDF_StructTree_CountChildren, (FPDF_STRUCTTREE struct_tree)) \
  PDFIUM_REQUIRED(FPDF_STRUCTELEMENT, FPDF_StructTree_GetChildAtIndex, (FPDF_STRUCTTREE struct_tree, int index)) \
  PDFIUM_REQUIRED(unsigned long, FPDF_StructElement_GetType, (FPDF_STRUCTELEMENT struct_element, void* buffer, unsigned long buflen)) \
  PDFIUM_REQUIRED(unsigned long, FPDF_StructElement_GetAltText, (FPDF_STRUCTELEMENT struct_element, void* buffer, unsigned long buflen)) \
  PDFIUM_REQUIRED(unsigned long, FPDF_StructElement_GetActualText, (FPDF_STRUCTELEMENT struct_element, void* buffer, unsigned long buflen)) \
  PDFIUM_REQUIRED(unsigned long, FPDF_StructElement_GetTitle, (FPDF_STRUCTELEMENT struct_element, void* buffer, unsigned long buflen)) \
  PDFIUM_REQUIRED(int, FPDF_StructElement_CountChildren, (FPDF_STRUCTELEMENT struct_element)) \
  PDFIUM_REQUIRED(FPDF_STRUCTELEMENT, FPDF_StructElement_GetChildAtIndex, (FPDF_STRUCTELEMENT struct_element, int index)) \
  PDFIUM_REQUIRED(int, FPDF_StructElement_GetMarkedContentIdCount, (FPDF_STRUCTELEMENT struct_element)) \
  PDFIUM_REQUIRED(int, FPDF_StructElement_GetMarkedContentIdAtIndex, (FPDF_STRUCTELEMENT struct_element, int index)) \
  PDFIUM_REQUIRED(FPDF_PAGELINK, FPDFLink_LoadWebLinks, (FPDF_TEXTPAGE text_page)) \
  PDFIUM_REQUIRED(int, FPDFLink_CountWebLinks, (FPDF_PAGELINK link_page)) \
  PDFIUM_REQUIRED(int, FPDFLink_GetURL, (FPDF_PAGELINK link_page, int link_index, unsigned short* buffer, int buflen)) \
  PDFIUM_REQUIRED(int, FPDFLink_CountRects, (FPDF_PAGELINK link_page, int link_index)) \
  PDFIUM_REQUIRED(FPDF_BOOL, FPDFLink_GetRect, (FPDF_PAGELINK link_page, int link_index, int rect_index, double* left, double* top, double* right, double* bottom)) \
  PDFIUM_REQUIRED(void, FPDFLink_CloseWebLinks, (FPDF_PAGELINK link_page)) \
  /* form-fill environment and form events */ \
  PDFIUM_REQUIRED(FPDF_FORMHANDLE, FPDFDOC_InitFormFillEnvironment, (FPDF_DOCUMENT document, FPDF_FORMFILLINFO* form_info)) \
  PDFIUM_REQUIRED(void, FPDFDOC_ExitFormFillEnvironment, (FPDF_FORMHANDLE form)) \
  PDFIUM_REQUIRED(void, FORM_OnAfterLoadPage, (FPDF_PAGE page, FPDF_FORMHANDLE form)) \
  PDFIUM_REQUIRED(void, FORM_OnBeforeClosePage, (FPDF_PAGE page, FPDF_FORMHANDLE form)) \
  PDFIUM_REQUIRED(void, FORM_DoDocumentJSAction, (FPDF_FORMHANDLE form)) \
  PDFIUM_REQUIRED(void, FORM_DoDocumentOpenAction, (FPDF_FORMHANDLE form)) \
  PDFIUM_REQUIRED(void, FORM_DoDocumentAAction, (FPDF_FORMHANDLE form, int aa_type)) \
  PDFIUM_REQUIRED(void, FORM_DoPageAAction, (FPDF_PAGE page, FPDF_FORMHANDLE form, int aa_type)) \
  PDFIUM_REQUIRED(FPDF_BOOL, FORM_OnMouseMove, (FPDF_FORMHANDLE form, FPDF_PAGE page, int modifier, double page_x, double page_y)) \
  PDFIUM_REQUIRED(FPDF_BOOL, FORM_OnMouseWheel, (FPDF_FORMHANDLE form, FPDF_PAGE page, int modifier, const FS_POINTF* page_coord, int delta_x, int delta_y)) \
  PDFIUM_REQUIRED(FPDF_BOOL, FORM_OnFocus, (FPDF_FORMHANDLE form, FPDF_PAGE page, int modifier, double page_x, double page_y)) \
  PDFIUM_REQUIRED(FPDF_BOOL, FORM_OnLButtonDown, (FPDF_FORMHANDLE form, FPDF_PAGE page, int modifier, double page_x, double page_y)) \
  PDFIUM_REQUIRED(FPDF_BOOL, FORM_OnLButtonUp, (FPDF_FORMHANDLE form, FPDF_PAGE page, int modifier, double page_x, double page_y)) \
  PDFIUM_REQUIRED(FPDF_BOOL, FORM_OnRButtonDown, (FPDF_FORMHANDLE form, FPDF_PAGE page, int modifier, double page_x, double page_y)) \
  PDFIUM_REQUIRED(FPDF_BOOL, FORM_OnRButtonUp, (FPDF_FORMHANDLE form, FPDF_PAGE page, int modifier, double page_x, double page_y)) \
  PDFIUM_REQUIRED(FPDF_BOOL, FORM_OnKeyDown, (FPDF_FORMHANDLE form, FPDF_PAGE page, int key_code, int modifier)) \
  PDFIUM_REQUIRED(FPDF_BOOL, FORM_OnKeyUp, (FPDF_FORMHANDLE form, FPDF_PAGE page, int key_code, int modifier)) \
  PDFIUM_REQUIRED(FPDF_BOOL, FORM_OnChar, (FPDF_FORMHANDLE form, FPDF_PAGE page, int character, int modifier)) \
  PDFIUM_REQUIRED(unsigned long, FORM_GetFocusedText, (FPDF_FORMHANDLE form, FPDF_PAGE page, void* buffer, unsigned long buflen)) \
  PDFIUM_REQUIRED(unsigned long, FORM_GetSelectedText, (FPDF_FORMHANDLE form, FPDF_PAGE page, void* buffer, unsigned long buflen)) \
  PDFIUM_REQUIRED(void, FORM_ReplaceAndKeepSelection, (FPDF_FORMHANDLE form, FPDF_PAGE page, FPDF_WIDESTRING text)) \
  PDFIUM_REQUIRED(void, FORM_ReplaceSelection, (FPDF_FORMHANDLE form, FPDF_PAGE page, FPDF_WIDESTRING text)) \
  PDFIUM_REQUIRED(FPDF_BOOL, FORM_SelectAllText, (FPDF_FORMHANDLE form, FPDF_PAGE page)) \
  PDFIUM_REQUIRED(FPDF_BOOL, FORM_CanUndo, (FPDF_FORMHANDLE form, FPDF_PAGE page)) \
  PDFIUM_REQUIRED(FPDF_BOOL, FORM_CanRedo, (FPDF_FORMHANDLE form, FPDF_PAGE page)) \
  PDFIUM_REQUIRED(FPDF_BOOL, FORM_Undo, (FPDF_FORMHANDLE form, FPDF_PAGE page)) \
  PDFIUM_REQUIRED(FPDF_BOOL, FORM_Redo, (FPDF_FORMHANDLE form, FPDF_PAGE page)) \
  PDFIUM_REQUIRED(FPDF_BOOL, FORM_ForceToKillFocus, (FPDF_FORMHANDLE form)) \
  PDFIUM_REQUIRED(FPDF_BOOL, FORM_GetFocusedAnnot, (FPDF_FORMHANDLE form, int* page_index, FPDF_ANNOTATION* annot)) \
  PDFIUM_REQUIRED(FPDF_BOOL, FORM_SetFocusedAnnot, (FPDF_FORMHANDLE form, FPDF_ANNOTATION annot)) \
  PDFIUM_REQUIRED(FPDF_BOOL, FORM_SetIndexSelected, (FPDF_FORMHANDLE form, FPDF_PAGE page, int index, FPDF_BOOL selected)) \
  PDFIUM_REQUIRED(int, FPDFPage_HasFormFieldAtPoint, (FPDF_FORMHANDLE form, FPDF_PAGE page, double page_x, double page_y)) \
  PDFIUM_REQUIRED(void, FPDF_SetFormFieldHighlightColor, (FPDF_FORMHANDLE form, int field_type, unsigned long color)) \
  PDFIUM_REQUIRED(void, FPDF_SetFormFieldHighlightAlpha, (FPDF_FORMHANDLE form, unsigned char alpha)) \
  PDFIUM_REQUIRED(void, FPDF_RemoveFormFieldHighlight, (FPDF_FORMHANDLE form)) \
  PDFIUM_REQUIRED(void, FPDF_FFLDraw, (FPDF_FORMHANDLE form, FPDF_BITMAP bitmap, FPDF_PAGE page, int start_x, int start_y, int size_x, int size_y, int rotate, int flags)) \
  PDFIUM_REQUIRED(int, FPDF_GetFormType, (FPDF_DOCUMENT document)) \
  /* annotations and form fields */ \
  PDFIUM_REQUIRED(int, FPDFPage_GetAnnotCount, (FPDF_PAGE page)) \
  PDFIUM_REQUIRED(FPDF_ANNOTATION, FPDFPage_GetAnnot, (FPDF_PAGE page, int index)) \
  PDFIUM_REQUIRED(FPDF_ANNOTATION, FPDFPage_CreateAnnot, (FPDF_PAGE page, FPDF_ANNOTATION_SUBTYPE subtype)) \
  PDFIUM_REQUIRED(void, FPDFPage_CloseAnnot, (FPDF_ANNOTATION annot)) \
  PDFIUM_REQUIRED(int, FPDFPage_GetAnnotIndex, (FPDF_PAGE page, FPDF_ANNOTATION annot)) \
  PDFIUM_REQUIRED(FPDF_ANNOTATION_SUBTYPE, FPDFAnnot_GetSubtype, (FPDF_ANNOTATION annot)) \
  PDFIUM_REQUIRED(FPDF_BOOL, FPDFAnnot_GetRect, (FPDF_ANNOTATION annot, FS_RECTF* rect)) \
  PDFIUM_REQUIRED(FPDF_BOOL, FPDFAnnot_SetRect, (FPDF_ANNOTATION annot, const FS_RECTF* rect)) \
  PDFIUM_REQUIRED(FPDF_BOOL, FPDFAnnot_SetStringValue, (FPDF_ANNOTATION annot, FPDF_BYTESTRING key, FPDF_WIDESTRING value)) \
  PDFIUM_REQUIRED(FPDF_LINK, FPDFAnnot_GetLink, (FPDF_ANNOTATION annot)) \
  PDFIUM_REQUIRED(int, FPDFAnnot_GetFormFieldFlags, (FPDF_FORMHANDLE form, FPDF_ANNOTATION annot)) \
  PDFIUM_REQUIRED(FPDF_BOOL, FPDFAnnot_SetFormFieldFlags, (FPDF_FORMHANDLE form, FPDF_ANNOTATION annot, int flags)) \
  PDFIUM_REQUIRED(unsigned long, FPDFAnnot_GetFormFieldName, (FPDF_FORMHANDLE form, FPDF_ANNOTATION annot, FPDF_WCHAR* buffer, unsigned long buflen)) \
  PDFIUM_REQUIRED(unsigned long, FPDFAnnot_GetFormFieldAlternateName, (FPDF_FORMHANDLE form, FPDF_ANNOTATION annot, FPDF_WCHAR* buffer, unsigned long buflen)) \
  PDFIUM_REQUIRED(int, FPDFAnnot_GetFormFieldType, (FPDF_FORMHANDLE form, FPDF_ANNOTATION annot)) \
  PDFIUM_REQUIRED(unsigned long, FPDFAnnot_GetFormFieldValue, (FPDF_FORMHANDLE form, FPDF_ANNOTATION annot, FPDF_WCHAR* buffer, unsigned long buflen)) \
  PDFIUM_REQUIRED(int, FPDFAnnot_GetOptionCount, (FPDF_FORMHANDLE form, FPDF_ANNOTATION annot)) \
  PDFIUM_REQUIRED(unsigned long, FPDFAnnot_GetOptionLabel, (FPDF_FORMHANDLE form, FPDF_ANNOTATION annot, int index, FPDF_WCHAR* buffer, unsigned long buflen)) \
  PDFIUM_REQUIRED(FPDF_BOOL, FPDFAnnot_IsOptionSelected, (FPDF_FORMHANDLE form, FPDF_ANNOTATION annot, int index)) \
  PDFIUM_REQUIRED(FPDF_BOOL, FPDFAnnot_IsChecked, (FPDF_FORMHANDLE form, FPDF_ANNOTATION annot)) \
  PDFIUM_REQUIRED(int, FPDFAnnot_GetFormControlCount, (FPDF_FORMHANDLE form, FPDF_ANNOTATION annot)) \
  PDFIUM_REQUIRED(int, FPDFAnnot_GetFormControlIndex, (FPDF_FORMHANDLE form, FPDF_ANNOTATION annot)) \
  PDFIUM_REQUIRED(unsigned long, FPDFAnnot_GetFormFieldExportValue, (FPDF_FORMHANDLE form, FPDF_ANNOTATION annot, FPDF_WCHAR* buffer, unsigned long buflen)) \
  PDFIUM_REQUIRED(FPDF_BOOL, FPDFAnnot_HasKey, (FPDF_ANNOTATION annot, FPDF_BYTESTRING key)) \
  PDFIUM_REQUIRED(FPDF_OBJECT_TYPE, FPDFAnnot_GetValueType, (FPDF_ANNOTATION annot, FPDF_BYTESTRING key)) \
  PDFIUM_REQUIRED(unsigned long, FPDFAnnot_GetStringValue, (FPDF_ANNOTATION annot, FPDF_BYTESTRING key, FPDF_WCHAR* buffer, unsigned long buflen)) \
  PDFIUM_REQUIRED(unsigned long, FPDFAnnot_GetAP, (FPDF_ANNOTATION annot, FPDF_ANNOT_APPEARANCEMODE appearanceMode, FPDF_WCHAR* buffer, unsigned long buflen)) \
  PDFIUM_REQUIRED(FPDF_BOOL, FPDFAnnot_SetAP, (FPDF_ANNOTATION annot, FPDF_ANNOT_APPEARANCEMODE appearanceMode, FPDF_WIDESTRING value)) \
  PDFIUM_REQUIRED(FPDF_BOOL, FPDFPage_RemoveAnnot, (FPDF_PAGE page, int index)) \
  PDFIUM_REQUIRED(FPDF_BOOL, FPDFAnnot_SetColor, (FPDF_ANNOTATION annot, FPDFANNOT_COLORTYPE type, unsigned int R, unsigned int G, unsigned int B, unsigned int A)) \
  PDFIUM_REQUIRED(FPDF_BOOL, FPDFAnnot_GetColor, (FPDF_ANNOTATION annot, FPDFANNOT_COLORTYPE type, unsigned int* R, unsigned int* G, unsigned int* B, unsigned int* A)) \
  PDFIUM_REQUIRED(int, FPDFAnnot_GetFlags, (FPDF_ANNOTATION annot)) \
  PDFIUM_REQUIRED(FPDF_BOOL, FPDFAnnot_SetFlags, (FPDF_ANNOTATION annot, int flags)) \
  PDFIUM_REQUIRED(FPDF_BOOL, FPDFAnnot_AppendAttachmentPoints, (FPDF_ANNOTATION annot, const FS_QUADPOINTSF* quad_points)) \
  PDFIUM_REQUIRED(size_t, FPDFAnnot_CountAttachmentPoints, (FPDF_ANNOTATION annot)) \
  PDFIUM_REQUIRED(FPDF_BOOL, FPDFAnnot_GetAttachmentPoints, (FPDF_ANNOTATION annot, size_t quad_index, FS_QUADPOINTSF* quad_points)) \
  PDFIUM_REQUIRED(int, FPDFAnnot_AddInkStroke, (FPDF_ANNOTATION annot, const FS_POINTF* points, size_t point_count)) \
  PDFIUM_REQUIRED(unsigned long, FPDFAnnot_GetInkListCount, (FPDF_ANNOTATION annot)) \
  PDFIUM_REQUIRED(unsigned long, FPDFAnnot_GetInkListPath, (FPDF_ANNOTATION annot, unsigned long path_index, FS_POINTF* buffer, unsigned long length)) \
  PDFIUM_REQUIRED(FPDF_BOOL, FPDFAnnot_GetNumberValue, (FPDF_ANNOTATION annot, FPDF_BYTESTRING key, float* value)) \
  PDFIUM_REQUIRED(FPDF_BOOL, FPDFAnnot_GetBorder, (FPDF_ANNOTATION annot, float* horizontal_radius, float* vertical_radius, float* border_width)) \
  PDFIUM_REQUIRED(FPDF_BOOL, FPDFAnnot_SetBorder, (FPDF_ANNOTATION annot, float horizontal_radius, float vertical_radius, float border_width)) \
  PDFIUM_REQUIRED(int, FPDFAnnot_GetObjectCount, (FPDF_ANNOTATION annot)) \
  PDFIUM_REQUIRED(FPDF_PAGEOBJECT, FPDFAnnot_GetObject, (FPDF_ANNOTATION annot, int index)) \
  PDFIUM_REQUIRED(int, FPDFPageObj_GetType, (FPDF_PAGEOBJECT page_object)) \
  PDFIUM_REQUIRED(FPDF_BOOL, FPDFPageObj_GetFillColor, (FPDF_PAGEOBJECT page_object, unsigned int* R, unsigned int* G, unsigned int* B, unsigned int* A)) \
  PDFIUM_REQUIRED(FPDF_BOOL, FPDFPageObj_GetStrokeColor, (FPDF_PAGEOBJECT page_object, unsigned int* R, unsigned int* G, unsigned int* B, unsigned int* A)) \
  PDFIUM_REQUIRED(FPDF_BOOL, FPDFPath_GetDrawMode, (FPDF_PAGEOBJECT path, int* fillmode, FPDF_BOOL* stroke)) \
  PDFIUM_REQUIRED(FPDF_BOOL, FPDFText_GetLooseCharBox, (FPDF_TEXTPAGE text_page, int index, FS_RECTF* rect)) \
  PDFIUM_REQUIRED(float, FPDFText_GetCharAngle, (FPDF_TEXTPAGE text_page, int index)) \
  /* attachments */ \
  PDFIUM_REQUIRED(int, FPDFDoc_GetAttachmentCount, (FPDF_DOCUMENT document)) \
  PDFIUM_REQUIRED(FPDF_ATTACHMENT, FPDFDoc_AddAttachment, (FPDF_DOCUMENT document, FPDF_WIDESTRING name)) \
  PDFIUM_REQUIRED(FPDF_ATTACHMENT, FPDFDoc_GetAttachment, (FPDF_DOCUMENT document, int index)) \
  PDFIUM_REQUIRED(FPDF_BOOL, FPDFDoc_DeleteAttachment, (FPDF_DOCUMENT document, int index)) \
  PDFIUM_REQUIRED(unsigned long, FPDFAttachment_GetName, (FPDF_ATTACHMENT attachment, FPDF_WCHAR* buffer, unsigned long buflen)) \
  PDFIUM_REQUIRED(FPDF_BOOL, FPDFAttachment_HasKey, (FPDF_ATTACHMENT attachment, FPDF_BYTESTRING key)) \
  PDFIUM_REQUIRED(FPDF_OBJECT_TYPE, FPDFAttachment_GetValueType, (FPDF_ATTACHMENT attachment, FPDF_BYTESTRING key)) \
  PDFIUM_REQUIRED(FPDF_BOOL, FPDFAttachment_SetFile, (FPDF_ATTACHMENT attachment, FPDF_DOCUMENT document, const void* contents, unsigned long len)) \
  PDFIUM_REQUIRED(FPDF_BOOL, FPDFAttachment_GetFile, (FPDF_ATTACHMENT attachment, void* buffer, unsigned long buflen, unsigned long* out_buflen)) \
  /* editing, importing, saving */ \
  PDFIUM_REQUIRED(FPDF_DOCUMENT, FPDF_CreateNewDocument, ()) \
  PDFIUM_REQUIRED(FPDF_PAGE, FPDFPage_New, (FPDF_DOCUMENT document, int page_index, double width, double height)) \
  PDFIUM_REQUIRED(void, FPDFPage_Delete, (FPDF_DOCUMENT document, int page_index)) \
  PDFIUM_REQUIRED(int, FPDFPage_GetRotation, (FPDF_PAGE page)) \
  PDFIUM_REQUIRED(void, FPDFPage_SetRotation, (FPDF_PAGE page, int rotate)) \
  PDFIUM_REQUIRED(FPDF_BOOL, FPDFPage_HasTransparency, (FPDF_PAGE page)) \
  PDFIUM_REQUIRED(FPDF_BOOL, FPDFPage_GenerateContent, (FPDF_PAGE page)) \
  PDFIUM_REQUIRED(int, FPDFPage_Flatten, (FPDF_PAGE page, int flag)) \
  PDFIUM_REQUIRED(FPDF_BOOL, FPDF_ImportPagesByIndex, (FPDF_DOCUMENT dest_doc, FPDF_DOCUMENT src_doc, const int* page_indices, unsigned long length, int index)) \
  PDFIUM_REQUIRED(FPDF_BOOL, FPDF_ImportPages, (FPDF_DOCUMENT dest_doc, FPDF_DOCUMENT src_doc, FPDF_BYTESTRING pagerange, int index)) \
  PDFIUM_REQUIRED(FPDF_DOCUMENT, FPDF_ImportNPagesToOne, (FPDF_DOCUMENT src_doc, float output_width, float output_height, size_t num_pages_on_x_axis, size_t num_pages_on_y_axis)) \
  PDFIUM_REQUIRED(FPDF_BOOL, FPDF_CopyViewerPreferences, (FPDF_DOCUMENT dest_doc, FPDF_DOCUMENT src_doc)) \
  PDFIUM_REQUIRED(FPDF_BOOL, FPDF_SaveAsCopy, (FPDF_DOCUMENT document, FPDF_FILEWRITE* file_write, FPDF_DWORD flags)) \
  PDFIUM_REQUIRED(int, FPDF_GetSignatureCount, (FPDF_DOCUMENT document)) \
  PDFIUM_REQUIRED(FPDF_SIGNATURE, FPDF_GetSignatureObject, (FPDF_DOCUMENT document, int index)) \
  PDFIUM_REQUIRED(unsigned long, FPDFSignatureObj_GetContents, (FPDF_SIGNATURE signature, void* buffer, unsigned long length)) \
  PDFIUM_REQUIRED(int, FPDFSignatureObj_GetByteRange, (FPDF_SIGNATURE signature, int* buffer, unsigned long length)) \
  PDFIUM_REQUIRED(unsigned long, FPDFSignatureObj_GetSubFilter, (FPDF_SIGNATURE signature, char* buffer, unsigned long length)) \
  PDFIUM_REQUIRED(unsigned long, FPDFSignatureObj_GetReason, (FPDF_SIGNATURE signature, void* buffer, unsigned long length)) \
  PDFIUM_REQUIRED(unsigned long, FPDFSignatureObj_GetTime, (FPDF_SIGNATURE signature, char* buffer, unsigned long length)) \
  PDFIUM_REQUIRED(unsigned int, FPDFSignatureObj_GetDocMDPPermission, (FPDF_SIGNATURE signature)) \
  PDFIUM_REQUIRED(FPDF_BOOL, FPDF_SaveWithVersion, (FPDF_DOCUMENT document, FPDF_FILEWRITE* file_write, FPDF_DWORD flags, int file_version)) \
  PDFIUM_REQUIRED(FPDF_BOOL, FSDK_SetUnSpObjProcessHandler, (UNSUPPORT_INFO* unsp_info)) \
  /* exported by some builds only */ \
  PDFIUM_OPTIONAL(void, FPDF_RenderPageSkia, (FPDF_SKIA_CANVAS canvas, FPDF_PAGE page, int size_x, int size_y)) \
  PDFIUM_OPTIONAL(const char*, FPDF_GetRecommendedV8Flags, ()) \
  PDFIUM_OPTIONAL(void*, FPDF_GetArrayBufferAllocatorSharedInstance, ()) \
  PDFIUM_OPTIONAL(FPDF_RESULT, FPDF_BStr_Init, (FPDF_BSTR* bstr)) \
  PDFIUM_OPTIONAL(FPDF_RESULT, FPDF_BStr_Set, (FPDF_BSTR* bstr, const char* cstr, int length)) \
  PDFIUM_OPTIONAL(FPDF_RESULT, FPDF_BStr_Clear, (FPDF_BSTR* bstr)) \
  PDFIUM_OPTIONAL(void, FPDF_FFLDrawSkia, (FPDF_FORMHANDLE form, FPDF_SKIA_CANVAS canvas, FPDF_PAGE page, int start_x, int start_y, int size_x, int size_y, int rotate, int flags))
// clang-format on
