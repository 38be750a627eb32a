#include "desktop/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace zq::app {

namespace {

// Qt's catalogue name of a language; empty for English (Qt's own).
QString QtLanguageName(i18n::TLocCode Language) {
    return Language == i18n::kLocRussian ? QStringLiteral("ru") : QString();
}

std::unique_ptr<QTranslator>& Installed() {
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

} // namespace

void UseQtTranslations(i18n::TLocCode Language) {
    std::unique_ptr<QTranslator>& installed = Installed();
    if (installed) {
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    const QString name = QtLanguageName(Language);
    if (name.isEmpty())
        return;
    auto translator = std::make_unique<QTranslator>();
    // Debian's qt6-translations-l10n puts the catalogues where Qt itself looks.
    if (!translator->load(QStringLiteral("qtbase_") + name,
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return;
    QCoreApplication::installTranslator(translator.get());
    installed = std::move(translator);
}

} // namespace zq::app
