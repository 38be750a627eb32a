/*
 * Keeps one process-wide help viewer pointer and turns a form's help topic into a request to it.
 * The form's helpFile property gives the file, and the topic gives the context and keyword. With
 * no viewer set, every request is dropped.
 */
#include "Help.h"
#include "QtText.h"

#include <QShortcut>
#include <QVariant>
#include <QWidget>

namespace zq::widgets {

namespace {

IHelpViewer* GHelpViewer = nullptr;

} // namespace

void SetHelpViewer(IHelpViewer* Viewer) {
    GHelpViewer = Viewer;
}

IHelpViewer* HelpViewer() {
    return GHelpViewer;
}

QString FormHelpFile(const QWidget* Form) {
    return Form == nullptr ? QString() : Form->property(kHelpFileProperty).toString();
}

void RequestHelp(const QWidget* Form, THelpTopic Topic) {
    if (GHelpViewer == nullptr)
        return;
    // A null Form gives an empty help file name, which still reaches the viewer.
    GHelpViewer->ShowHelp(THelpRequest{FormHelpFile(Form), Topic.Context, ToQString(Topic.Keyword)});
}

void RequestHelpContext(const QWidget* Form, int Context) {
    RequestHelp(Form, THelpTopic{Context, {}});
}

void InstallHelpKey(QWidget* Form, THelpTopic Topic) {
    InstallHelpKey(Form, [Topic] { return Topic; });
}

void InstallHelpKey(QWidget* Form, std::function<THelpTopic()> Topic) {
    // The shortcut is a child of Form, so it lives as long as the form, and WindowShortcut makes
    // F1 work anywhere in Form's window.
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_F1), Form);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, Form,
                     [Form, Topic = std::move(Topic)] { RequestHelp(Form, Topic()); });
}

} // namespace zq::widgets
