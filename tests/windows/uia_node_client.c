/*
 * Binds functions of uiautomationcore.dll at run time and wraps them as plain C calls that start
 * at a window's node, step to neighbouring nodes, read properties and release nodes. uiaClientLoad
 * must have returned NULL before any other call, because the rest call through one shared table of
 * pointers without checking it. Nodes handed out by the window and navigation calls belong to the
 * caller, who gives them back through uiaClientRelease.
 */
#include "uia_node_client.h"

/* What the node functions take, as the UI Automation documentation declares them. */
enum ClientConditionType { ClientConditionTrue = 0 };
struct ClientCondition {
    enum ClientConditionType type;
};
enum ClientTreeScope { ClientTreeScopeElement = 1 };
enum ClientElementMode { ClientElementModeFull = 1 };
/* The library reads this through a pointer, so the order and types of the fields are a binary
   contract and can't be rearranged. */
struct ClientCacheRequest {
    struct ClientCondition* viewCondition;
    enum ClientTreeScope scope;
    int* properties;
    int propertyCount;
    int* patterns;
    int patternCount;
    enum ClientElementMode elementMode;
};

typedef HRESULT(WINAPI* NodeFromHandle)(HWND, UiaClientNode*);
typedef BOOL(WINAPI* NodeRelease)(UiaClientNode);
typedef HRESULT(WINAPI* GetPropertyValue)(UiaClientNode, int, VARIANT*);
typedef HRESULT(WINAPI* Navigate)(UiaClientNode, int, struct ClientCondition*,
                                  struct ClientCacheRequest*, SAFEARRAY**, BSTR*);
typedef HRESULT(WINAPI* NodeFromVariant)(VARIANT*, UiaClientNode*);
typedef HRESULT(WINAPI* GetReservedNotSupportedValue)(IUnknown**);

static struct {
    NodeFromHandle nodeFromHandle;
    NodeRelease nodeRelease;
    GetPropertyValue getPropertyValue;
    Navigate navigate;
    NodeFromVariant nodeFromVariant;
    GetReservedNotSupportedValue notSupported;
} api;

/* GetProcAddress hands every function out as one pointer type; a pointer to a function that
 * takes nothing is the one C lets be cast to each function's own. */
typedef void (*AnyFunction)(void);
static AnyFunction lookUp(HMODULE library, const char* name) {
    return (AnyFunction)GetProcAddress(library, name);
}

/* Stops at the first missing function: if UiaNavigate is absent on a first load, the three
   pointers before it are set and the rest stay null. The library is never freed, so the pointers
   stay usable until the process ends. */
const char* uiaClientLoad(void) {
    HMODULE library = LoadLibraryW(L"uiautomationcore.dll");
    if (!library) {
        return "uiautomationcore.dll";
    }
    if (!(api.nodeFromHandle = (NodeFromHandle)lookUp(library, "UiaNodeFromHandle"))) {
        return "UiaNodeFromHandle";
    }
    if (!(api.nodeRelease = (NodeRelease)lookUp(library, "UiaNodeRelease"))) {
        return "UiaNodeRelease";
    }
    if (!(api.getPropertyValue = (GetPropertyValue)lookUp(library, "UiaGetPropertyValue"))) {
        return "UiaGetPropertyValue";
    }
    if (!(api.navigate = (Navigate)lookUp(library, "UiaNavigate"))) {
        return "UiaNavigate";
    }
    if (!(api.nodeFromVariant = (NodeFromVariant)lookUp(library, "UiaHUiaNodeFromVariant"))) {
        return "UiaHUiaNodeFromVariant";
    }
    if (!(api.notSupported =
              (GetReservedNotSupportedValue)lookUp(library, "UiaGetReservedNotSupportedValue"))) {
        return "UiaGetReservedNotSupportedValue";
    }
    return NULL;
}

HRESULT uiaClientNodeFromWindow(HWND window, UiaClientNode* node) {
    *node = NULL;
    return api.nodeFromHandle(window, node);
}

HRESULT uiaClientNavigate(UiaClientNode node, enum UiaClientDirection direction,
                          UiaClientNode* found) {
    /* The raw view: every element the window's provider gives. */
    struct ClientCondition everything = {ClientConditionTrue};
    /* Asks for the found element alone, with no properties or patterns fetched ahead;
       uiaClientProperty reads those one by one later. */
    struct ClientCacheRequest request = {&everything, ClientTreeScopeElement, NULL, 0, NULL,
                                         0,           ClientElementModeFull};
    SAFEARRAY* data = NULL;
    BSTR structure = NULL;
    HRESULT result = api.navigate(node, (int)direction, &everything, &request, &data, &structure);
    *found = NULL;
    /* Success without data means there is no neighbour: found stays NULL beside a success code,
       which is how AutomationElement::children() ends its sibling walk. */
    if (SUCCEEDED(result) && data) {
        /* One row, the element itself, in the first column. */
        LONG first[2] = {0, 0};
        VARIANT element;
        VariantInit(&element);
        result = SafeArrayGetElement(data, first, &element);
        if (SUCCEEDED(result)) {
            result = api.nodeFromVariant(&element, found);
        }
        /* SafeArrayGetElement made a copy, so it is cleared here apart from the array, also when
           the conversion failed. */
        VariantClear(&element);
    }
    if (data) {
        SafeArrayDestroy(data);
    }
    /* SysFreeString accepts NULL, so this needs no check. */
    SysFreeString(structure);
    return result;
}

HRESULT uiaClientProperty(UiaClientNode node, int property, VARIANT* value) {
    IUnknown* notSupported = NULL;
    HRESULT result;
    /* Makes the value VT_EMPTY before the call, since AutomationElement::property clears it even
       after a failure. */
    VariantInit(value);
    result = api.getPropertyValue(node, property, value);
    /* Only a VT_UNKNOWN can hold the reserved object, which is recognised by its address; a
       control type in a VT_I4, for example, returns here unchanged. */
    if (FAILED(result) || V_VT(value) != VT_UNKNOWN) {
        return result;
    }
    /* The reserved object that stands for "not supported" becomes an empty value. */
    if (SUCCEEDED(api.notSupported(&notSupported)) && V_UNKNOWN(value) == notSupported) {
        VariantClear(value);
    }
    return result;
}

/* Accepts NULL, which default-constructed and moved-from AutomationElements pass from their
   destructor. */
void uiaClientRelease(UiaClientNode node) {
    if (node) {
        api.nodeRelease(node);
    }
}
