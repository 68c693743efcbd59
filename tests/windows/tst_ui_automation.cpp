// The window's UI Automation tree as a screen reader on Windows reads it, walked in the window's
// own process through the node functions of uiautomationcore.dll (under Wine, its
// implementation): the window, the tab strip as a tab control with its tabs and the selected
// one, the grid's items with their names and places, the sidebar handle's width as a range
// value, and the open dialog by its name.
//
// Wine 8's library crashes (an access violation in uia_provider_has_parent, called from
// UiaNavigate) when a client comes to an element a second time, in the same walk or a later one,
// and when it comes to a second window of the process; so one window is set up once, with
// everything the tests look at, and read by one client in one walk that meets each element once.
#include <QAccessible>
#include <QTest>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include <objbase.h>

#include "automation_element.h"
#include "presentation/widgets/center/tab_strip_texts.h"
#include "presentation/widgets/sidebar/sidebar_resize_handle.h"
#include "presentation/widgets/workspace/workspace_texts.h"
#include "support/open_dialog.h"
#include "support/page_window.h"
#include "support/settle.h"

using TestSupport::AutomationElement;

namespace {

// What Wine's uiautomationcore answers for a property it has not implemented yet.
constexpr HRESULT kNotImplemented = E_NOTIMPL;

bool ofType(const AutomationElement& element, int controlType) {
    return element.controlType() == controlType;
}

// A property's value and what the library answered for it.
struct Answer {
    QVariant value;
    HRESULT result = S_OK;
};

Answer answerOf(const AutomationElement& element, int property) {
    Answer answer;
    answer.value = element.property(property, &answer.result);
    return answer;
}

// What the client read of the window in its one walk; a part whose element the tree lacks stays
// empty.
struct Reading {
    QString rootName;
    int rootType = 0;
    bool hasTabControl = false;
    QStringList tabNames;
    QList<Answer> tabsSelected;
    bool hasTable = false;
    QStringList itemNames;
    QStringList itemDescriptions;
    bool hasSlider = false;
    QString sliderName;
    Answer sliderValue;
    int dialogType = 0;
};

// Reads what the tests look at in one pass over the subtree, meeting each element once.
void collect(const AutomationElement& element, const QString& dialogTitle, Reading& reading) {
    const int type = element.controlType();
    if (type == UiaClientTab) {
        reading.hasTabControl = true;
        for (const AutomationElement& item : element.children()) {
            if (ofType(item, UiaClientTabItem)) {
                reading.tabNames << item.name();
                reading.tabsSelected << answerOf(item, UiaClientSelectionItemIsSelected);
            }
        }
        return;
    }
    if (type == UiaClientTable) {
        reading.hasTable = true;
        for (const AutomationElement& item : element.children()) {
            reading.itemNames << item.name();
            reading.itemDescriptions << item.property(UiaClientFullDescription).toString();
        }
        return;
    }
    if (type == UiaClientSlider) {
        reading.hasSlider = true;
        reading.sliderName = element.name();
        reading.sliderValue = answerOf(element, UiaClientRangeValueValue);
        return;
    }
    if (type != UiaClientText && reading.dialogType == 0 && element.name() == dialogTitle) {
        reading.dialogType = type;
    }
    for (const AutomationElement& child : element.children()) {
        collect(child, dialogTitle, reading);
    }
}

}  // namespace

class TstUiAutomation : public QObject {
    Q_OBJECT

private:
    std::optional<TestSupport::PageWindow> window_;
    Reading reading_;
    QStringList tabTitles_;
    QStringList itemTitles_;
    QStringList itemPlaces_;
    QString handleName_;
    double handleValue_ = 0;

    HWND windowHandle() const { return reinterpret_cast<HWND>(window_->page().winId()); }

    // Asks the window's tree a question from a client thread of its own, as a screen reader
    // asks from its process. The question gets the window's root element and returns plain
    // values, so that no element leaves its thread. Nothing when the client got no answer in
    // time.
    //
    // While the client asks, this thread delivers only the messages sent to it (the client's
    // WM_GETOBJECT) and runs nothing else of Qt's: the process's threads share one COM
    // apartment (main), so the client calls Qt's provider directly, never while this thread
    // touches the widgets.
    template <typename Answer>
    std::optional<Answer> ask(const std::function<Answer(const AutomationElement&)>& question) {
        const HWND handle = windowHandle();
        auto answer = std::make_shared<std::optional<Answer>>();
        auto failure = std::make_shared<HRESULT>(S_OK);
        const HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        std::thread client([handle, question, answer, failure, done]() {
            CoInitializeEx(nullptr, COINIT_MULTITHREADED);
            {
                const AutomationElement root = AutomationElement::ofWindow(handle, failure.get());
                if (root.isValid()) {
                    *answer = question(root);
                }
            }
            CoUninitialize();
            SetEvent(done);
        });
        const ULONGLONG deadline = GetTickCount64() + 30000;
        bool answered = false;
        while (!answered && GetTickCount64() < deadline) {
            const DWORD woke = MsgWaitForMultipleObjectsEx(
                1, &done, static_cast<DWORD>(deadline - GetTickCount64()), QS_SENDMESSAGE, 0);
            if (woke == WAIT_OBJECT_0) {
                answered = true;
            } else if (woke == WAIT_OBJECT_0 + 1) {
                MSG message;
                PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
            }
        }
        if (!answered) {
            // A client stuck inside the library cannot be stopped; it goes with the process.
            qWarning("the client got no answer within 30 s");
            client.detach();
            return std::nullopt;
        }
        client.join();
        CloseHandle(done);
        if (FAILED(*failure)) {
            qWarning("UiaNodeFromHandle answered 0x%08lx", static_cast<unsigned long>(*failure));
        }
        return *answer;
    }

    // Three tabs with the second active, two items on the grid, the left sidebar open and the
    // rename dialog over it all.
    void setUpWindow() {
        window_->layout().addTab();
        window_->layout().addTab();
        const auto& tabs = *window_->layout().state()->tabs;
        window_->layout().setActiveTab(tabs[1]->id);
        for (const auto& tab : tabs) {
            tabTitles_ << tab->title;
        }
        window_->workspace().addDefaultItem();
        window_->workspace().addDefaultItem();
        for (const auto& item : *window_->workspace().state()->items) {
            itemTitles_ << item->title;
            itemPlaces_ << WorkspaceTexts::placeAndSize(item->x + 1, item->y + 1, item->w, item->h);
        }
        window_->layout().toggleLeftSidebar();
        TestSupport::settle();
        auto* handle = window_->sidebar(true).findChild<SidebarResizeHandle*>();
        QVERIFY(handle);
        handleName_ = QAccessible::queryAccessibleInterface(handle)->text(QAccessible::Name);
        handleValue_ = handle->value();
        window_->key(QKeySequence(Qt::Key_F2));
        QVERIFY(TestSupport::openDialog());
    }

private slots:
    void initTestCase() {
        const char* missing = uiaClientLoad();
        QVERIFY2(!missing, missing);
        TestSupport::PageWindow::prepare();
        window_.emplace();
        QVERIFY(window_->show(QSize(1200, 700)));
        setUpWindow();
        const QString title = TabStripTexts::renameTitle();
        const auto reading = ask<Reading>([&title](const AutomationElement& root) {
            Reading read;
            read.rootName = root.name();
            read.rootType = root.controlType();
            for (const AutomationElement& child : root.children()) {
                collect(child, title, read);
            }
            return read;
        });
        QVERIFY(reading);
        reading_ = *reading;
    }

    void cleanupTestCase() { window_.reset(); }

    void windowIsTheRoot() {
        QCOMPARE(reading_.rootName, window_->page().windowTitle());
        QCOMPARE(reading_.rootType, int(UiaClientWindow));
    }

    void tabStripIsATabControl() {
        QVERIFY2(reading_.hasTabControl, "no tab control in the window's tree");
        QCOMPARE(reading_.tabNames, tabTitles_);
        QCOMPARE(reading_.tabsSelected.size(), tabTitles_.size());
        if (reading_.tabsSelected.first().result == kNotImplemented) {
            QSKIP(
                "Wine's uiautomationcore answers E_NOTIMPL (0x80004001) for "
                "SelectionItem.IsSelected");
        }
        for (qsizetype i = 0; i < reading_.tabsSelected.size(); ++i) {
            QCOMPARE(reading_.tabsSelected[i].value.toBool(), i == 1);
        }
    }

    // The grid is a table whose rows are the items; a row's description says its place.
    void gridItemsHaveNamesAndPlaces() {
        QVERIFY2(reading_.hasTable, "no table in the window's tree");
        QCOMPARE(reading_.itemNames, itemTitles_);
        QCOMPARE(reading_.itemDescriptions, itemPlaces_);
    }

    void sidebarHandleIsASlider() {
        QVERIFY2(reading_.hasSlider, "no slider in the window's tree");
        QCOMPARE(reading_.sliderName, handleName_);
        if (reading_.sliderValue.result == kNotImplemented) {
            QSKIP("Wine's uiautomationcore answers E_NOTIMPL (0x80004001) for RangeValue.Value");
        }
        QCOMPARE(reading_.sliderValue.value.toDouble(), handleValue_);
    }

    void openDialogIsAWindowNamedByItsTitle() {
        QCOMPARE(reading_.dialogType, int(UiaClientWindow));
    }
};

int main(int argc, char* argv[]) {
    // The process's COM apartment, chosen before Qt's platform plugin would make this thread a
    // single-threaded one (see ask()).
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    QApplication app(argc, argv);
    TstUiAutomation suite;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&suite, argc, argv);
}
#include "tst_ui_automation.moc"
