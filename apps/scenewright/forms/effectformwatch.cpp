#include "effectformwatch.h"

#include "effect.h"

#include <QApplication>
#include <QChildEvent>
#include <QDomDocument>
#include <QDomElement>
#include <QEvent>
#include <QSet>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

EffectFormWatch::EffectFormWatch(QWidget* form, Effect* effect)
    : QObject(form), m_effect(effect), m_seen(effectText())
{
    watch(form);
}

void EffectFormWatch::check()
{
    if (!m_effect)
        return;
    QString text = effectText();
    if (text == m_seen)
        return;
    m_seen.swap(text);
    emit effectChanged();
}

void EffectFormWatch::rebase()
{
    m_seen = effectText();
}

bool EffectFormWatch::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
        watch(static_cast<QChildEvent*>(event)->child());
        break;
    case QEvent::MouseButtonRelease:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::FocusOut:
    case QEvent::Drop:
        // The form acts on the event after this filter: look once it has.
        if (!m_checkQueued) {
            m_checkQueued = true;
            QTimer::singleShot(0, this, [this] {
                m_checkQueued = false;
                // A dialog the form opened shows colours live and may still
                // put the old one back; the editor asks again later.
                if (!QApplication::activeModalWidget())
                    check();
            });
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void EffectFormWatch::watch(QObject* object)
{
    if (!object->isWidgetType())
        return;
    object->installEventFilter(this);
    for (QObject* child : object->children())
        watch(child);
}

QString EffectFormWatch::effectText() const
{
    QString text;
    if (!m_effect)
        return text;
    // Only the kind's own parameters are the form's to write. The common
    // fields are the table's and the time editors', which mark the show
    // themselves, and playing moves some of them (the transparency).
    QDomDocument document;
    const QDomElement element = m_effect->getDomElement(document);
    QDomElement common = document.createElement(QStringLiteral("common"));
    m_effect->baseClassGetDomElement(common);
    QSet<QString> commonTags;
    for (QDomElement child = common.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        commonTags.insert(child.tagName());
    QTextStream stream(&text);
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (!commonTags.contains(child.tagName()))
            child.save(stream, 0);
    }
    stream.flush();
    return text;
}
