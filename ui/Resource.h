// Ids of the program's dialogs, controls, commands and timers. The numbers
// are those of the program's dialog templates; controls without a number of
// their own (plain labels) get wxID_ANY.
#pragma once

// Dialogs
const int IDD_ABOUT = 100;
const int IDD_MAIN = 102;
const int IDD_PROGRESS = 130;

// String 101 and the command of the About item
const int IDS_ABOUT = 101;
const int IDM_ABOUT = 16;

// Timer of the delayed preview
const int IDT_PREVIEW = 103;

// Main dialog
const int IDC_WHITE = 1003;
const int IDC_BLACK = 1004;
const int IDC_COLOR_SWATCH = 1005;
const int IDC_OTHER_COLOR = 1006;
const int IDC_HEIGHT = 1007;
const int IDC_ALPHA_BEGIN = 1008;
const int IDC_ALPHA_END = 1009;
const int IDC_DISTANCE = 1010;
const int IDC_BLUR = 1011;
const int IDC_SAMPLE = 1012;
const int IDC_OPEN_OUTPUT = 1013;
const int IDC_OUTPUT_MODE = 1014;
const int IDC_QUALITY = 1015;
const int IDC_QUALITY_RANGE = 1016;
const int IDC_QUALITY_LABEL = 1017;
const int IDC_RESET = 1018;
const int IDC_HEIGHT_SPIN = 1019;
const int IDC_ALPHA_BEGIN_SPIN = 1020;
const int IDC_ALPHA_END_SPIN = 1021;
const int IDC_DISTANCE_SPIN = 1022;
const int IDC_QUALITY_SPIN = 1023;
const int IDC_BGCOLOR_LABEL = 1024;
const int IDC_HEIGHT_UNIT = 1028;

// Progress dialog
const int IDC_PROGRESS = 1025;

// About box
const int IDC_VERSION = 1026;
const int IDC_LEGAL_NOTICE = 1027;
const int IDC_CREDITS = 1005;
