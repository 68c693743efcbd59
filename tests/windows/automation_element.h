#pragma once
// One element of a window's UI Automation tree as a client sees it, read through the node
// functions of uiautomationcore.dll (uia_node_client.h): its properties, its children, and a
// search of its subtree. It owns its node and releases it when it goes.

#include <QRectF>
#include <QString>
#include <QVariant>
#include <functional>
#include <utility>
#include <vector>

#include "uia_node_client.h"

namespace TestSupport {

class AutomationElement {
public:
    AutomationElement() = default;
    explicit AutomationElement(UiaClientNode node) : node_(node) {}
    ~AutomationElement() { uiaClientRelease(node_); }
    AutomationElement(AutomationElement&& other) noexcept
        : node_(std::exchange(other.node_, nullptr)),
          window_(std::exchange(other.window_, nullptr)) {}
    AutomationElement& operator=(AutomationElement&& other) noexcept {
        std::swap(node_, other.node_);
        std::swap(window_, other.window_);
        return *this;
    }
    AutomationElement(const AutomationElement&) = delete;
    AutomationElement& operator=(const AutomationElement&) = delete;

    // The root element of a window, as a screen reader gets it; `result` says what the library
    // answered.
    static AutomationElement ofWindow(HWND window, HRESULT* result) {
        UiaClientNode node = nullptr;
        *result = uiaClientNodeFromWindow(window, &node);
        AutomationElement element(node);
        element.window_ = window;
        return element;
    }
    // The window whose root this element is; null for the elements below a root.
    HWND windowHandle() const { return window_; }

    bool isValid() const { return node_ != nullptr; }

    // A property's value, converted to its Qt type; null when the element does not support it
    // or the library refused (the HRESULT, where asked for, tells which).
    QVariant property(int id, HRESULT* answer = nullptr) const {
        if (!node_) {
            if (answer) {
                *answer = E_INVALIDARG;
            }
            return {};
        }
        VARIANT value;
        const HRESULT result = uiaClientProperty(node_, id, &value);
        if (answer) {
            *answer = result;
        }
        QVariant converted = SUCCEEDED(result) ? toQVariant(value) : QVariant();
        VariantClear(&value);
        return converted;
    }
    QString name() const { return property(UiaClientName).toString(); }
    int controlType() const { return property(UiaClientControlTypeProperty).toInt(); }
    // Where the element is on the screen, in physical pixels.
    QRectF boundingRectangle() const {
        const QVariantList values = property(UiaClientBoundingRectangle).toList();
        if (values.size() != 4) {
            return {};
        }
        return {values[0].toDouble(), values[1].toDouble(), values[2].toDouble(),
                values[3].toDouble()};
    }

    AutomationElement navigate(UiaClientDirection direction, HRESULT* answer = nullptr) const {
        UiaClientNode found = nullptr;
        const HRESULT result = uiaClientNavigate(node_, direction, &found);
        if (answer) {
            *answer = result;
        }
        return AutomationElement(SUCCEEDED(result) ? found : nullptr);
    }

    // The children in their order, walked from the first by next siblings.
    std::vector<AutomationElement> children() const {
        std::vector<AutomationElement> found;
        for (AutomationElement child = navigate(UiaClientFirstChild); child.isValid();) {
            AutomationElement next = child.navigate(UiaClientNextSibling);
            found.push_back(std::move(child));
            child = std::move(next);
        }
        return found;
    }

    // The first element below this one that the test accepts: depth first, as deep as a
    // window's widgets go.
    AutomationElement find(const std::function<bool(const AutomationElement&)>& accepts,
                           int depth = 16) const {
        for (AutomationElement& child : children()) {
            if (accepts(child)) {
                return std::move(child);
            }
            if (depth > 0) {
                AutomationElement found = child.find(accepts, depth - 1);
                if (found.isValid()) {
                    return found;
                }
            }
        }
        return {};
    }

private:
    UiaClientNode node_ = nullptr;
    HWND window_ = nullptr;

    static QVariant toQVariant(const VARIANT& value) {
        switch (V_VT(&value)) {
            case VT_BSTR:
                return QString::fromWCharArray(
                    V_BSTR(&value), static_cast<qsizetype>(SysStringLen(V_BSTR(&value))));
            case VT_I4:
                return static_cast<int>(V_I4(&value));
            case VT_R8:
                return V_R8(&value);
            case VT_BOOL:
                return V_BOOL(&value) != VARIANT_FALSE;
            case VT_ARRAY | VT_R8:
                return doubles(V_ARRAY(&value));
            default:
                return {};
        }
    }

    static QVariantList doubles(SAFEARRAY* array) {
        LONG lower = 0;
        LONG upper = -1;
        SafeArrayGetLBound(array, 1, &lower);
        SafeArrayGetUBound(array, 1, &upper);
        QVariantList values;
        for (LONG at = lower; at <= upper; ++at) {
            double value = 0;
            if (SUCCEEDED(SafeArrayGetElement(array, &at, &value))) {
                values << value;
            }
        }
        return values;
    }
};

}  // namespace TestSupport
