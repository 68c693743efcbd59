#pragma once
/* A UI Automation client on the node functions of uiautomationcore.dll, for the suite that walks
 * the window's automation tree in its own process. The MinGW headers declare none of the client
 * interfaces, and the header that declares the node functions does not compile as C++; this C
 * part declares what it calls and looks the functions up at run time, so the suite gets a plain
 * C interface of opaque nodes and variants. */

#include <windows.h>

#include <oleauto.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void* UiaClientNode;

/* The control types the suite asks about (the values of the UI Automation documentation). */
enum UiaClientControlType {
    UiaClientButton = 50000,
    UiaClientListItem = 50007,
    UiaClientList = 50008,
    UiaClientSlider = 50015,
    UiaClientTab = 50018,
    UiaClientTabItem = 50019,
    UiaClientText = 50020,
    UiaClientDataItem = 50029,
    UiaClientWindow = 50032,
    UiaClientPane = 50033,
    UiaClientHeaderItem = 50035,
    UiaClientTable = 50036
};

/* The properties the suite reads. */
enum UiaClientProperty {
    UiaClientControlTypeProperty = 30003,
    UiaClientName = 30005,
    UiaClientRangeValueValue = 30047,
    UiaClientRangeValueMinimum = 30049,
    UiaClientRangeValueMaximum = 30050,
    UiaClientSelectionItemIsSelected = 30079,
    UiaClientFullDescription = 30159
};

enum UiaClientDirection {
    UiaClientParent = 0,
    UiaClientNextSibling = 1,
    UiaClientPreviousSibling = 2,
    UiaClientFirstChild = 3,
    UiaClientLastChild = 4
};

/* Loads the library and every function the client calls. NULL when all are there, else the name
 * of the first one that is missing. */
const char* uiaClientLoad(void);

/* The node of a window's root element, the one a screen reader starts from. */
HRESULT uiaClientNodeFromWindow(HWND window, UiaClientNode* node);

/* The node in that direction in the raw view (every element the providers give), or NULL
 * with S_OK when there is none. */
HRESULT uiaClientNavigate(UiaClientNode node, enum UiaClientDirection direction,
                          UiaClientNode* found);

/* A property's value; VT_EMPTY when the element does not support it. The caller clears it. */
HRESULT uiaClientProperty(UiaClientNode node, int property, VARIANT* value);

void uiaClientRelease(UiaClientNode node);

#ifdef __cplusplus
}
#endif
