/* Enumerations of the spreadsheet library. Values are fixed: callers pass
 * them through unchanged and store them in files.
 *
 * What the library chose where the file formats leave room:
 *  - Limits. XLS (BIFF8) sheets have 65,536 rows x 256 columns, XLSX sheets
 *    1,048,576 x 16,384; rows and columns outside are refused (Clear clamps
 *    its range instead). Sheet names: 1..31 characters, none of []:*?/\,
 *    not starting or ending with an apostrophe, unique ignoring case; an
 *    empty name gives "Sheet<n>", the first such name not taken. Texts
 *    (cells, comments, headers) hold at most 32,767 characters. A workbook
 *    holds at most 4,000 (XLS) / 64,000 (XLSX) formats and 512 / 1,024 fonts.
 *  - New workbooks have no sheets, one font (XLS: Arial 10, XLSX: Calibri
 *    11; the default font is font 0) and one format (index 0: General, that
 *    font). A cell written with no format gets format 0.
 *  - Units. Column widths are characters as Excel shows them (8.43 by
 *    default; 7-pixel digits plus 5 pixels of padding); row heights are
 *    points (12.75 XLS, 15 XLSX by default); page, header and footer margins
 *    are inches; picture sizes and offsets and comment boxes are pixels at
 *    96 dpi (a comment of size 0 gets the default 129 x 75 box).
 *  - Dates are serial numbers: in the 1900 system 1900-01-01 is 1 and the
 *    fictitious 1900-02-29 is 60; in the 1904 system 1904-01-01 is 0. The
 *    fraction is the time of day, unpacked to the nearest millisecond.
 *    Packing lets months, days and times run over (month 13 is January of
 *    the next year); dates before the epoch, negative or non-finite numbers
 *    and dates after 9999-12-31 fail.
 *  - Number formats 0-49 are the built-in ones (codes as ECMA-376 lists
 *    them, en-US codes for the currency formats 5-8 and 41-44); custom codes
 *    get ids from 164 up in both kinds, the same code giving the same id.
 *    xlSheetIsDateW is true for a number cell whose format is a built-in
 *    date/time (14-22, 45-47, and the East Asian 27-36, 50-58) or a code
 *    with y, m, d, h or s (or AM/PM, or elapsed [h] [m] [s]) in its first
 *    section outside quotes, escapes and other brackets.
 *  - A1 addresses: column letters A..XFD in either case, '$' before the
 *    column and/or the row marks it absolute.
 *  - Pictures are typed from their first bytes: PNG, JPEG, GIF, BMP or a
 *    bare DIB, WMF (placeable or plain), EMF, PICT (with or without its
 *    512-byte header), TIFF. Anything else is refused. Ids are 0-based
 *    positions in the workbook and never reused.
 *  - Colours: see XLColor. */
#ifndef PLATFORM_LIBXL_ENUMS_H
#define PLATFORM_LIBXL_ENUMS_H

enum XLSheetType { XL_SHEETTYPE_SHEET = 0, XL_SHEETTYPE_CHART = 1, XL_SHEETTYPE_UNKNOWN = 2 };

enum XLPictureType {
  XL_PICTURETYPE_PNG = 0, XL_PICTURETYPE_JPEG = 1, XL_PICTURETYPE_GIF = 2, XL_PICTURETYPE_WMF = 3,
  XL_PICTURETYPE_DIB = 4, XL_PICTURETYPE_EMF = 5, XL_PICTURETYPE_PICT = 6, XL_PICTURETYPE_TIFF = 7,
  XL_PICTURETYPE_ERROR = 0xFF
};

/* Built-in number formats 0-49 (ids 23-36 are locale-dependent built-ins);
 * custom formats get ids from 164 up, in both kinds of workbook. */
enum XLNumFormat {
  XL_NUMFORMAT_GENERAL = 0, XL_NUMFORMAT_NUMBER = 1, XL_NUMFORMAT_NUMBER_D2 = 2, XL_NUMFORMAT_NUMBER_SEP = 3,
  XL_NUMFORMAT_NUMBER_SEP_D2 = 4, XL_NUMFORMAT_CURRENCY_NEGBRA = 5, XL_NUMFORMAT_CURRENCY_NEGBRARED = 6,
  XL_NUMFORMAT_CURRENCY_D2_NEGBRA = 7, XL_NUMFORMAT_CURRENCY_D2_NEGBRARED = 8, XL_NUMFORMAT_PERCENT = 9,
  XL_NUMFORMAT_PERCENT_D2 = 10, XL_NUMFORMAT_SCIENTIFIC_D2 = 11, XL_NUMFORMAT_FRACTION_ONEDIG = 12,
  XL_NUMFORMAT_FRACTION_TWODIG = 13, XL_NUMFORMAT_DATE = 14, XL_NUMFORMAT_CUSTOM_D_MON_YY = 15,
  XL_NUMFORMAT_CUSTOM_D_MON = 16, XL_NUMFORMAT_CUSTOM_MON_YY = 17, XL_NUMFORMAT_CUSTOM_HMM_AM = 18,
  XL_NUMFORMAT_CUSTOM_HMMSS_AM = 19, XL_NUMFORMAT_CUSTOM_HMM = 20, XL_NUMFORMAT_CUSTOM_HMMSS = 21,
  XL_NUMFORMAT_CUSTOM_MDYYYY_HMM = 22, XL_NUMFORMAT_NUMBER_SEP_NEGBRA = 37,
  XL_NUMFORMAT_NUMBER_SEP_NEGBRARED = 38, XL_NUMFORMAT_NUMBER_D2_SEP_NEGBRA = 39,
  XL_NUMFORMAT_NUMBER_D2_SEP_NEGBRARED = 40, XL_NUMFORMAT_ACCOUNT = 41, XL_NUMFORMAT_ACCOUNTCUR = 42,
  XL_NUMFORMAT_ACCOUNT_D2 = 43, XL_NUMFORMAT_ACCOUNT_D2_CUR = 44, XL_NUMFORMAT_CUSTOM_MMSS = 45,
  XL_NUMFORMAT_CUSTOM_H0MMSS = 46, XL_NUMFORMAT_CUSTOM_MMSS0 = 47, XL_NUMFORMAT_CUSTOM_000P0E_PLUS0 = 48,
  XL_NUMFORMAT_TEXT = 49,
  XL_NUMFORMAT_FIRST_CUSTOM = 164
};

enum XLAlignH {
  XL_ALIGNH_GENERAL = 0, XL_ALIGNH_LEFT, XL_ALIGNH_CENTER, XL_ALIGNH_RIGHT, XL_ALIGNH_FILL,
  XL_ALIGNH_JUSTIFY, XL_ALIGNH_MERGE, XL_ALIGNH_DISTRIBUTED
};
enum XLAlignV { XL_ALIGNV_TOP = 0, XL_ALIGNV_CENTER, XL_ALIGNV_BOTTOM, XL_ALIGNV_JUSTIFY, XL_ALIGNV_DISTRIBUTED };

enum XLBorderDiagonal { XL_BORDERDIAGONAL_NONE = 0, XL_BORDERDIAGONAL_DOWN, XL_BORDERDIAGONAL_UP, XL_BORDERDIAGONAL_BOTH };

enum XLBorderStyle {
  XL_BORDERSTYLE_NONE = 0, XL_BORDERSTYLE_THIN, XL_BORDERSTYLE_MEDIUM, XL_BORDERSTYLE_DASHED,
  XL_BORDERSTYLE_DOTTED, XL_BORDERSTYLE_THICK, XL_BORDERSTYLE_DOUBLE, XL_BORDERSTYLE_HAIR,
  XL_BORDERSTYLE_MEDIUMDASHED, XL_BORDERSTYLE_DASHDOT, XL_BORDERSTYLE_MEDIUMDASHDOT,
  XL_BORDERSTYLE_DASHDOTDOT, XL_BORDERSTYLE_MEDIUMDASHDOTDOT, XL_BORDERSTYLE_SLANTDASHDOT
};

enum XLFillPattern {
  XL_FILLPATTERN_NONE = 0, XL_FILLPATTERN_SOLID, XL_FILLPATTERN_GRAY50, XL_FILLPATTERN_GRAY75,
  XL_FILLPATTERN_GRAY25, XL_FILLPATTERN_HORSTRIPE, XL_FILLPATTERN_VERSTRIPE, XL_FILLPATTERN_REVDIAGSTRIPE,
  XL_FILLPATTERN_DIAGSTRIPE, XL_FILLPATTERN_DIAGCROSSHATCH, XL_FILLPATTERN_THICKDIAGCROSSHATCH,
  XL_FILLPATTERN_THINHORSTRIPE, XL_FILLPATTERN_THINVERSTRIPE, XL_FILLPATTERN_THINREVDIAGSTRIPE,
  XL_FILLPATTERN_THINDIAGSTRIPE, XL_FILLPATTERN_THINHORCROSSHATCH, XL_FILLPATTERN_THINDIAGCROSSHATCH,
  XL_FILLPATTERN_GRAY12P5, XL_FILLPATTERN_GRAY6P25
};

enum XLScript { XL_SCRIPT_NORMAL = 0, XL_SCRIPT_SUPER = 1, XL_SCRIPT_SUB = 2 };
enum XLUnderline {
  XL_UNDERLINE_NONE = 0, XL_UNDERLINE_SINGLE = 1, XL_UNDERLINE_DOUBLE = 2,
  XL_UNDERLINE_SINGLEACC = 0x21, XL_UNDERLINE_DOUBLEACC = 0x22
};

/* Colour values. 8-63 are the entries of the 56-colour palette (the BIFF8
 * default palette unless changed), 64/65 the system foreground and
 * background, 81 the tooltip colour, 127 "none" and 32767 "automatic".
 * In RGB mode xlBookColorPackW returns a packed RGB value instead, with bit
 * 31 clear and bit 30 set (0x40000000 | r<<16 | g<<8 | b), which every
 * colour setter also accepts in palette mode (it is mapped to the nearest
 * palette entry when an XLS file is written). */
enum XLColor {
  XL_COLOR_BLACK = 8, XL_COLOR_WHITE, XL_COLOR_RED, XL_COLOR_BRIGHTGREEN, XL_COLOR_BLUE, XL_COLOR_YELLOW,
  XL_COLOR_PINK, XL_COLOR_TURQUOISE, XL_COLOR_DARKRED, XL_COLOR_GREEN, XL_COLOR_DARKBLUE,
  XL_COLOR_DARKYELLOW, XL_COLOR_VIOLET, XL_COLOR_TEAL, XL_COLOR_GRAY25, XL_COLOR_GRAY50,
  XL_COLOR_PERIWINKLE_CF, XL_COLOR_PLUM_CF, XL_COLOR_IVORY_CF, XL_COLOR_LIGHTTURQUOISE_CF,
  XL_COLOR_DARKPURPLE_CF, XL_COLOR_CORAL_CF, XL_COLOR_OCEANBLUE_CF, XL_COLOR_ICEBLUE_CF,
  XL_COLOR_DARKBLUE_CL, XL_COLOR_PINK_CL, XL_COLOR_YELLOW_CL, XL_COLOR_TURQUOISE_CL, XL_COLOR_VIOLET_CL,
  XL_COLOR_DARKRED_CL, XL_COLOR_TEAL_CL, XL_COLOR_BLUE_CL, XL_COLOR_SKYBLUE, XL_COLOR_LIGHTTURQUOISE,
  XL_COLOR_LIGHTGREEN, XL_COLOR_LIGHTYELLOW, XL_COLOR_PALEBLUE, XL_COLOR_ROSE, XL_COLOR_LAVENDER,
  XL_COLOR_TAN, XL_COLOR_LIGHTBLUE, XL_COLOR_AQUA, XL_COLOR_LIME, XL_COLOR_GOLD, XL_COLOR_LIGHTORANGE,
  XL_COLOR_ORANGE, XL_COLOR_BLUEGRAY, XL_COLOR_GRAY40, XL_COLOR_DARKTEAL, XL_COLOR_SEAGREEN,
  XL_COLOR_DARKGREEN, XL_COLOR_OLIVEGREEN, XL_COLOR_BROWN, XL_COLOR_PLUM, XL_COLOR_INDIGO, XL_COLOR_GRAY80,
  XL_COLOR_DEFAULT_FOREGROUND = 64, XL_COLOR_DEFAULT_BACKGROUND = 65, XL_COLOR_TOOLTIP = 81,
  XL_COLOR_NONE = 127, XL_COLOR_AUTO = 32767
};

enum XLCellType {
  XL_CELLTYPE_EMPTY = 0, XL_CELLTYPE_NUMBER = 1, XL_CELLTYPE_STRING = 2, XL_CELLTYPE_BOOLEAN = 3,
  XL_CELLTYPE_BLANK = 4, XL_CELLTYPE_ERROR = 5
};

enum XLErrorType {
  XL_ERRORTYPE_NULL = 0x00, XL_ERRORTYPE_DIV_0 = 0x07, XL_ERRORTYPE_VALUE = 0x0F, XL_ERRORTYPE_REF = 0x17,
  XL_ERRORTYPE_NAME = 0x1D, XL_ERRORTYPE_NUM = 0x24, XL_ERRORTYPE_NA = 0x2A, XL_ERRORTYPE_NOERROR = 0xFF
};

enum XLSheetState { XL_SHEETSTATE_VISIBLE = 0, XL_SHEETSTATE_HIDDEN = 1, XL_SHEETSTATE_VERYHIDDEN = 2 };

enum XLScope { XL_SCOPE_UNDEFINED = -2, XL_SCOPE_WORKBOOK = -1 };

/* Paper sizes: 0-47 and 50-118 follow the printer paper codes that both file
 * formats store (48 and 49 are not used). */
enum XLPaper { XL_PAPER_DEFAULT = 0, XL_PAPER_LETTER = 1, XL_PAPER_A4 = 9, XL_PAPER_LAST = 118 };

enum XLIgnoredError {
  XL_IERR_NO_ERROR = 0, XL_IERR_EVAL_ERROR = 1, XL_IERR_EMPTY_CELLREF = 2, XL_IERR_NUMBER_STORED_AS_TEXT = 4,
  XL_IERR_INCONSIST_RANGE = 8, XL_IERR_INCONSIST_FORMULA = 16, XL_IERR_TWODIG_TEXTYEAR = 32,
  XL_IERR_UNLOCK_FORMULA = 64, XL_IERR_DATA_VALIDATION = 128
};

/* Enhanced protection: each set bit allows the action on a protected sheet;
 * XL_PROT_DEFAULT (-1) is what a plain protect gives (select locked and
 * unlocked cells allowed, everything else protected). */
enum XLEnhancedProtection {
  XL_PROT_DEFAULT = -1, XL_PROT_ALL = 0, XL_PROT_OBJECTS = 1, XL_PROT_SCENARIOS = 2,
  XL_PROT_FORMAT_CELLS = 4, XL_PROT_FORMAT_COLUMNS = 8, XL_PROT_FORMAT_ROWS = 16,
  XL_PROT_INSERT_COLUMNS = 32, XL_PROT_INSERT_ROWS = 64, XL_PROT_INSERT_HYPERLINKS = 128,
  XL_PROT_DELETE_COLUMNS = 256, XL_PROT_DELETE_ROWS = 512, XL_PROT_SEL_LOCKED_CELLS = 1024,
  XL_PROT_SORT = 2048, XL_PROT_AUTOFILTER = 4096, XL_PROT_PIVOTTABLES = 8192,
  XL_PROT_SEL_UNLOCKED_CELLS = 16384
};

enum XLValidationType {
  XL_VALIDATION_TYPE_NONE = 0, XL_VALIDATION_TYPE_WHOLE, XL_VALIDATION_TYPE_DECIMAL, XL_VALIDATION_TYPE_LIST,
  XL_VALIDATION_TYPE_DATE, XL_VALIDATION_TYPE_TIME, XL_VALIDATION_TYPE_TEXTLENGTH, XL_VALIDATION_TYPE_CUSTOM
};
enum XLValidationOperator {
  XL_VALIDATION_OP_BETWEEN = 0, XL_VALIDATION_OP_NOTBETWEEN, XL_VALIDATION_OP_EQUAL, XL_VALIDATION_OP_NOTEQUAL,
  XL_VALIDATION_OP_LESSTHAN, XL_VALIDATION_OP_LESSTHANOREQUAL, XL_VALIDATION_OP_GREATERTHAN,
  XL_VALIDATION_OP_GREATERTHANOREQUAL
};
enum XLValidationErrorStyle { XL_VALIDATION_ERRSTYLE_STOP = 0, XL_VALIDATION_ERRSTYLE_WARNING, XL_VALIDATION_ERRSTYLE_INFORMATION };

enum XLFilterOperator {
  XL_OPERATOR_EQUAL = 0, XL_OPERATOR_GREATER_THAN, XL_OPERATOR_GREATER_THAN_OR_EQUAL, XL_OPERATOR_LESS_THAN,
  XL_OPERATOR_LESS_THAN_OR_EQUAL, XL_OPERATOR_NOT_EQUAL
};
enum XLFilterType {
  XL_FILTER_VALUE = 0, XL_FILTER_TOP10, XL_FILTER_CUSTOM, XL_FILTER_DYNAMIC, XL_FILTER_COLOR, XL_FILTER_ICON,
  XL_FILTER_EXT, XL_FILTER_NOT_SET
};

/* Placement of a picture relative to its cells. */
enum XLPosition { XL_POSITION_MOVE_AND_SIZE = 0, XL_POSITION_ONLY_MOVE = 1, XL_POSITION_ABSOLUTE = 2 };

#endif
