#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class Effect;
class QWidget;

// Tells the show editor that a parameter form has written a change into its
// effect. The forms write through many setters of many effect kinds, live
// from their colour dialogs included; the watch instead compares the
// effect's own parameters, as the show file holds them, with what it last
// saw: after each thing the user does in the form (once no modal dialog is
// open any more), and whenever the editor asks. A dialog that is cancelled
// and puts the old colour back therefore changes nothing.
class EffectFormWatch : public QObject
{
    Q_OBJECT

public:
    // A child of the form; the effect as it is now is the text last seen.
    EffectFormWatch(QWidget* form, Effect* effect);

    // Compares now: effectChanged when the parameters are not the ones
    // last seen, which they then become.
    void check();
    // The present parameters become the ones last seen (the show was saved).
    void rebase();

signals:
    void effectChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(QObject* object);
    QString effectText() const;

    QPointer<Effect> m_effect;
    QString m_seen;
    bool m_checkQueued = false;
};
