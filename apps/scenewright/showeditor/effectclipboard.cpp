#include "effectclipboard.h"

#include "metaeffect.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>

namespace {

struct Record
{
    QString text;
    bool held = false;
    // Null once that show is gone; a new show never takes its place.
    QPointer<MetaEffect> show;
};

Record& record()
{
    static Record last;
    return last;
}

} // namespace

void EffectClipboard::put(const QString& text, MetaEffect* show)
{
    Record& last = record();
    last.text = text;
    last.held = true;
    last.show = show;
    auto* data = new QMimeData;
    data->setText(text);
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
}

QString EffectClipboard::text()
{
    return QGuiApplication::clipboard()->text(QClipboard::Clipboard);
}

EffectClipboard::Origin EffectClipboard::originOf(const QString& text, const MetaEffect* show)
{
    const Record& last = record();
    // Any other text, or ours replaced since, came from elsewhere.
    if (!last.held || text != last.text)
        return Origin::Elsewhere;
    return (last.show && last.show == show) ? Origin::SameShow : Origin::OtherShow;
}
