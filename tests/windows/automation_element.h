#pragma once
// One element of a window's UI Automation tree as a client sees it, read through the node
// functions of uiautomationcore.dll (uia_node_client.h): its properties and its children. It
// owns its node and releases it when it goes.

#include <QString>
#include <QVariant>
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
        : node_(std::exchange(other.node_, nullptr)) {}
    AutomationElement& operator=(AutomationElement&& other) noexcept {
        std::swap(node_, other.node_);
        return *this;
    }
    AutomationElement(const AutomationElement&) = delete;
    AutomationElement& operator=(const AutomationElement&) = delete;

    // The root element of a window, as a screen reader gets it; `result` says what the library
    // answered.
    static AutomationElement ofWindow(HWND window, HRESULT* result) {
        UiaClientNode node = nullptr;
        *result = uiaClientNodeFromWindow(window, &node);
        return AutomationElement(node);
    }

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

private:
    UiaClientNode node_ = nullptr;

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
            default:
                return {};
        }
    }
};

}  // namespace TestSupport
