#pragma once

#include "daroraredodu.h"
#include "effect.h"
#include "metaeffect.h"
#include "metawidget.h"
#include "windowtesting.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QDomDocument>
#include <QFile>
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTableWidget>
#include <QTest>

// Edits a user leaves open in the main window's show editor when a command
// runs from a toolbar button, a menu or a shortcut (none of which takes the
// focus), and reading back what a show file or clipboard text holds.
namespace OpenEditTesting {

// One edit a user leaves open: in the row of the effect with this eid, a
// box of its form (or the show editor's cycles box), a form's table cell
// ("m_colorTable:1") or a cell of the show editor's table.
struct OpenEdit
{
    const char* name;
    int eid;
    // Null: a cell of the show editor's table, in column (-1: no edit).
    const char* box;
    int column;
    // Pressed in the field, then typed over its whole text ("=": the text
    // it shows).
    QList<Qt::Key> keys;
    const char* typed;
    // The editor closed with Escape afterwards.
    bool escape;
    // The show file's element, and its text once the edit lands ("=": the
    // text the field showed; null: the edit never lands).
    const char* element;
    const char* edited;
};

inline Effect* effectWithEid(DaroRaredodu& window, int eid)
{
    for (Effect* effect : window.rootEffect()->getEffects()) {
        if (effect && effect->getEid() == eid)
            return effect;
    }
    return nullptr;
}

// Makes the edit in the window, which is active and big enough for every
// form; the text the field showed before typing ("(empty)" for an empty
// one), or an empty string when the edit could not be made ("nothing
// open" only selects the row).
inline QString makeEdit(DaroRaredodu& window, const OpenEdit& edit)
{
    Effect* effect = effectWithEid(window, edit.eid);
    if (!effect)
        return QString();
    const QString name = effect->getName();
    QWidget* field = nullptr;
    if (!edit.box && edit.column < 0) {
        WindowTesting::clickCell(window, name, MetaWidget::NameColumn);
        return QString();
    }
    if (!edit.box) {
        field = WindowTesting::openCellEditor(window, name, edit.column);
    } else {
        WindowTesting::clickCell(window, name, MetaWidget::NameColumn);
        QWidget* form = window.metaWidget()->effectWidget();
        const QStringList cell = QString::fromLatin1(edit.box).split(QLatin1Char(':'));
        if (cell.size() == 2) {
            // A double click on the form table's cell opens its editor.
            auto* table = form ? form->findChild<QTableWidget*>(cell.at(0)) : nullptr;
            QTableWidgetItem* item = table ? table->item(0, cell.at(1).toInt()) : nullptr;
            if (!item)
                return QString();
            const QPoint centre = table->visualItemRect(item).center();
            QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
            QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
            field = QApplication::focusWidget();
            if (!field || !table->viewport()->isAncestorOf(field))
                return QString();
        } else {
            auto* box = form ? form->findChild<QWidget*>(cell.at(0)) : nullptr;
            if (!box)
                box = window.metaWidget()->findChild<QWidget*>(cell.at(0));
            if (!box || !box->isVisible() || !box->isEnabled())
                return QString();
            // In the text, clear of the arrows.
            QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(box->width() / 3, box->height() / 2));
            field = QApplication::focusWidget() == box ? box : nullptr;
        }
    }
    if (!field)
        return QString();
    QString shown;
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(field))
        shown = spin->text();
    else if (auto* line = qobject_cast<QLineEdit*>(field))
        shown = line->text();
    for (Qt::Key key : edit.keys)
        QTest::keyClick(field, key);
    if (edit.typed) {
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, qstrcmp(edit.typed, "=") == 0 ? shown : QString::fromLatin1(edit.typed));
    }
    if (edit.escape) {
        QPointer<QWidget> closing = field;
        QTest::keyClick(field, Qt::Key_Escape);
        QCoreApplication::processEvents();
        if (closing && QApplication::focusWidget() == closing)
            return QString();
    }
    return shown.isEmpty() ? QStringLiteral("(empty)") : shown;
}

// The element's text in the effect with the eid among the effect elements
// of the text (a show file, or clipboard text); null when none.
inline QString fieldIn(const QString& text, int eid, const QString& element)
{
    QDomDocument document;
    QString body = text;
    body.remove(QStringLiteral("<EFFECT-ENTRY>"));
    if (!document.setContent(QStringLiteral("<all>") + body + QStringLiteral("</all>")))
        return QString();
    const QDomNodeList effects = document.elementsByTagName(QStringLiteral("effect"));
    for (int i = 0; i < effects.count(); ++i) {
        const QDomElement effect = effects.at(i).toElement();
        if (effect.firstChildElement(QStringLiteral("eid")).text() == QString::number(eid)) {
            const QDomElement field = effect.firstChildElement(element);
            return field.isNull() ? QString() : field.text();
        }
    }
    return QString();
}

inline QString fileText(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The total_time line of a DMX export's header; null when none.
inline QString exportTotalTime(const QString& name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    for (int i = 0; i < 6; ++i) {
        const QByteArray line = file.readLine().trimmed();
        if (line.startsWith("total_time = "))
            return QString::fromLatin1(line.mid(13));
    }
    return QString();
}

// Whether a cell editor of the show editor's table is open.
inline bool editorOpen(DaroRaredodu& window)
{
    QTableWidget* view = window.metaWidget()->effectTable();
    const QModelIndex current = view->currentIndex();
    // The Type cells hold their combo boxes for good.
    return current.isValid() && current.column() != MetaWidget::TypeColumn && view->indexWidget(current);
}

} // namespace OpenEditTesting
