// Identifiers of kestrin.exe's resources and of the main window's commands.
#pragma once

#define IDI_KESTRIN 1
#define IDB_LOGO400X150 200

// Menu and tool bar commands.
#define IDM_EXIT 1001
#define IDM_ABOUT 1002
#define IDM_REMOVE_FOLDER 1003
#define IDM_CLEAR_LIST 1004
#define IDM_UNDO_RENAME 1005
#define IDM_CLEAR_LOG 1006
#define IDM_ADD_FOLDER 1007
#define IDM_OPEN_RUN_LOG 1008
#define IDM_UNDO_ALL 1009
#define IDM_RECOURSE 1010
#define IDM_UNICODE 1011
#define IDM_TEST_MODE 1012
#define IDM_UTF8 1013

// Controls.
#define IDC_GROUPBOX 2001
#define IDC_STATUS_LABEL 2002
#define IDC_PROGRESS 2003
#define IDC_FOLDERS 2004
#define IDC_LOG 2005
#define IDC_START 2006
#define IDC_STOP 2007
#define IDC_EXIT 2008
#define IDC_STATUSBAR 2009
#define IDC_FOLDER_TOOLBAR 2010
#define IDC_OPTIONS_TOOLBAR 2011
