#pragma once

#include "effect.h"
#include "effectfactory.h"
#include "imagecompare.h"
#include "grouppicker.h"
#include "metaeffect.h"
#include "metawidget.h"

#include <QImage>
#include <QTableWidget>
#include <QTextStream>

#include <memory>

// Helpers of the show editor's tests.
namespace EditorTesting {

// A root of its own with the editor on it; the editor goes first.
struct Editor
{
    std::unique_ptr<MetaEffect> root;
    std::unique_ptr<MetaWidget> widget;

    QTableWidget* table() const { return widget->effectTable(); }
    QString cell(int row, int column) const
    {
        const QTableWidgetItem* item = table()->item(row, column);
        return item ? item->text() : QString();
    }
    // The Name cells from the top.
    QStringList names() const
    {
        QStringList out;
        for (int row = 0; row < table()->rowCount(); ++row)
            out << cell(row, MetaWidget::NameColumn);
        return out;
    }
};

inline Editor makeEditor(MapModel* model, std::unique_ptr<MetaEffect> root = nullptr)
{
    Editor editor;
    editor.root = root ? std::move(root) : std::make_unique<MetaEffect>(model, 0, nullptr);
    editor.widget = std::make_unique<MetaWidget>(editor.root.get(), model, nullptr);
    editor.widget->refreshMetaWidget();
    return editor;
}

// A new child of the given kind with fixed start and duration, not yet in
// any show.
inline Effect* makeEffect(MapModel* model, const QString& type, int eid, const QString& name,
                          quint32 priority = 0, quint64 gid = 0xFFFFFFFFu)
{
    Effect* effect = EffectFactory::effectMaker(type, model, nullptr);
    if (!effect)
        return nullptr;
    effect->setEid(eid);
    effect->setName(name);
    effect->setPriority(priority);
    effect->setGid(gid);
    effect->setEndFixedTime(1000);
    effect->init();
    return effect;
}

// The show as its file would hold it.
inline QString showText(MetaEffect* root)
{
    QString text;
    QTextStream stream(&text);
    root->save(stream);
    stream.flush();
    return text;
}

inline bool iconIs(const QIcon& icon, const QString& name)
{
    return ImageCompare::iconDifference(icon, MetaWidget::getIcon(name)).isEmpty();
}

// Picks the group named in the running picker, as a click on its row does.
inline bool clickGroup(GroupPicker& picker, const QString& name)
{
    auto* view = picker.findChild<QTableWidget*>(QStringLiteral("m_groupListView"));
    for (int row = 0; view && row < view->rowCount(); ++row) {
        if (view->item(row, 0)->text() == name) {
            picker.handleClicked(view->item(row, 0));
            return true;
        }
    }
    return false;
}

} // namespace EditorTesting
