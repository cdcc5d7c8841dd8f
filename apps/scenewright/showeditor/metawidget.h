#pragma once

#include "spinboxedits.h"

#include <QHash>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class Effect;
class GroupPicker;
class LinkChains;
class MapModel;
class MetaEffect;
class QAction;
class QButtonGroup;
class QComboBox;
class QImage;
class QMenu;
class QPoint;
class EffectFormWatch;
class QTableWidget;
class QLineEdit;
class QTableWidgetItem;
class QTextStream;
class QVariant;
class TimeBoxEdit;
class Ui_MetaWidget;

// The show editor: a sortable table with one row per child effect of the
// show's root MetaEffect, beside the start and end editors and the
// parameter form of the selected effect. Rows are keyed by the effect id
// held in the hidden EID cell. Filling the table or the editors never
// writes into an effect; only the user's edits do, and each of them that
// changes what the show holds sets m_modified, which the main window reads
// before it replaces or closes the show.
class MetaWidget : public QWidget
{
    Q_OBJECT

public:
    // Table columns.
    enum Column {
        NameColumn = 0,
        TypeColumn,
        GroupColumn,
        PriorityColumn,
        StartColumn,
        EndColumn,
        FadeInColumn,
        FadeOutColumn,
        EidColumn,
        RunningColumn,
        ColumnCount
    };

    MetaWidget(MetaEffect* root, MapModel* model, QWidget* parent = nullptr);
    ~MetaWidget() override;

    // Takes the root (null is ignored) and listens to it; the caller then
    // runs refreshMetaWidget().
    void connectMetaEffect(MetaEffect* root);
    // Rebuilds the table from the root's children, in the root's order.
    void refreshMetaWidget();
    // Writes the show (the root's element) and clears m_modified. Link ids
    // naming no effect of the show are dropped first: a file never names an
    // effect it does not hold.
    void save(QTextStream& stream);
    // The show just made or read has no unsaved changes.
    void clearModified();
    // The text save() wrote did not reach the file: the show has the unsaved
    // changes it had before, wasModified.
    void saveNotKept(bool wasModified);
    // Whether the show has unsaved changes: m_modified, once what the
    // parameter form shown has written into its effect is counted in.
    bool isModified() const;
    // Ends an edit the user left open as leaving it would end it, so that a
    // command about to write, read or replace the show sees it: a table
    // cell's editor commits what it holds and closes; a box of the
    // parameter form, or the cycles box, that has the focus writes what the
    // end of its editing writes, and keeps the focus. The start and end time
    // boxes write as they are typed and keep their editing. An editor closed
    // with Escape is gone: nothing of it is written.
    void endOpenEdits();

    // Row operations
    void appendEffect(Effect* effect, QString groupName);
    // The first row from the top, in the current order, with that eid; -1.
    int getRow(unsigned int eid) const;
    // One more than the largest child eid; 1 for a show without effects.
    // When the largest is the last id a show file keeps, the smallest id
    // from 1 that no child holds.
    unsigned int getNextEid() const;
    Effect* getEffect(unsigned int eid) const;
    // The uid of the first group so named; 0 for "", "None" or no match.
    quint64 getGID(QString name) const;
    void resizeTable();
    // Sorting back on after a change of rows, by the column and order the
    // user last chose with a header click (none: rows stay as they are).
    void resetSorting();
    // The Start and End columns made wide enough for every time and its icon.
    void widenTimeColumns();

    // The row icons by name: "ICON_LINK", "ICON_CYCLE", "ICON_OPEN",
    // "ICON_CLOSE"; any other name gives an empty image.
    static QImage getIcon(const QString& name);

    // Titles, enables and fills the editors for the selection.
    void refreshWidgets();
    // Fill the start and end editors from an effect (the link editor's).
    // Each fill sets every field silently: filling never edits the effect,
    // except that a linked rule with no candidate at all becomes fixed.
    void refreshStartTimeEditor(Effect* effect);
    void refreshEndTimeEditor(Effect* effect);
    // Whether the effect's start or end may be linked to the candidate: no
    // chain of links from the candidate leads back to the effect or loops.
    bool legalToLink(Effect* effect, Effect* candidate);
    // The enable patterns of the start and end rules.
    void refreshStartFixed();
    void refreshStartLinked();
    void refreshEndFixed();
    void refreshEndLinked();
    void refreshEndCycles();
    // Shows the parameter form of the effect's type in place of the one
    // shown before, which is deleted; for a type without form the box is
    // left empty, so that nothing in it edits another effect.
    void updateEffectPropertiesWidget(Effect* effect);
    // The form shown; null before the first and after its effect went.
    QWidget* effectWidget() const { return m_effectWidget; }
    // Removes the effect from the show and the table and deletes it (its
    // form first); null does nothing. Effects whose start or end followed it
    // keep their times as fixed ones.
    void deleteEffect(Effect* effect);
    // Replaces the effect by a new one of the type, keeping its identity,
    // group, priority, times and rules; asks first unless told not to.
    void handleEffectTypeChanged(Effect* effect, QString newType);

    // Test seam: the group picker runs through this hook (default: exec()).
    // The type-change question runs through ShellHooks::runDialogBox.
    using GroupPickerRunner = std::function<int(GroupPicker& picker)>;
    // An empty runner restores the default.
    static void setGroupPickerRunner(GroupPickerRunner runner);
    // Test seam: the context menu runs through this hook (default:
    // exec() at the position); it returns the chosen action or null.
    using MenuRunner = std::function<QAction*(QMenu& menu, const QPoint& globalPosition)>;
    static void setMenuRunner(MenuRunner runner);
    QMenu* popupMenu() const { return m_popupMenu; }

    QTableWidget* effectTable() const;
    MetaEffect* metaEffect() const;
    const QStringList& effectNames() const { return m_effectNames; }

    // The show has unsaved changes.
    bool m_modified = false;

public slots:
    void disconnectMetaEffect(QObject* object);
    void handleNewEffectClicked();
    void handleValueChanged(int row, int column);
    void handleCurrentChanged(int row, int column);
    void handleSelectionChanged();
    void handleHeaderClicked(int section);
    void handleEffectTypeComboBoxChanged(QString type);
    void handleTableEffectTypeComboBoxChanged(QString newType);
    void handleShowGroupPicker(unsigned int eid);
    void handleUpdateEffectTimesComplete();
    void handleInternalUpdateLightsComplete();
    void handleClicked(int row, int column, int button, const QPoint& position);

    // Clipboard, deleting, the context menu and demo mode.
    void handleCutEffect();
    void handleCopyEffect();
    void handlePasteEffect();
    void handleDeleteEffect();
    void handleSelectAll();
    void handleContextMenuRequested(const QPoint& position);
    void enableDemoMode();

    // Start and end editors (the link editor fills these).
    void handleStartFixedToggled(bool on);
    void handleStartLinkedToggled(bool on);
    void handleStartFixedTimeChanged(const QString& text);
    void handleStartLinkStartToggled(bool on);
    void handleStartLinkEndToggled(bool on);
    void handleStartLinkEffectActivated(int index);
    void handleStartLinkOffsetChanged(const QString& text);
    void handleEndFixedToggled(bool on);
    void handleEndLinkedToggled(bool on);
    void handleEndCyclesToggled(bool on);
    void handleEndFixedTimeChanged(const QString& text);
    void handleEndLinkStartToggled(bool on);
    void handleEndLinkEndToggled(bool on);
    void handleEndLinkEffectActivated(int index);
    void handleEndLinkOffsetChanged(const QString& text);
    void handleEndCyclesChanged(int count);

    // An animation form reloads its frames: playback pauses meanwhile.
    void handleFlashEffectPreloadToggled(bool preloading);

signals:
    void pauseEffectEngine(bool paused);

private:
    // One side of the time rules, the start or the end (in the .cpp).
    struct RuleSide;
    RuleSide startSide();
    RuleSide endSide();
    // Fills a side's editor from the effect silently; true when a linked
    // rule with nothing left to link to became fixed.
    bool fillRuleEditor(const RuleSide& side, Effect* effect);
    // The user's edits of one side: written into every selected effect;
    // when that changed a rule, the times recomputed and the show marked
    // modified.
    void editRule(const std::function<void(Effect*)>& write, QWidget* focus = nullptr);
    void chooseFixedRule(const RuleSide& side);
    void chooseLinkedRule(const RuleSide& side);
    void editFixedTime(const RuleSide& side, const QString& text);
    void editLinkStart(const RuleSide& side, bool toStart);
    void editLinkEffect(const RuleSide& side, int index);
    void editLinkOffset(const RuleSide& side, const QString& text);
    // Enables the controls of the chosen start or end rule, disables the rest.
    void enableStartRule(bool linked);
    void enableEndRule(bool fixed, bool linked, bool cycles);
    // The type choices of a row whose effect has the given type.
    QStringList rowTypeChoices(const QString& effectType) const;
    void handleTypeComboChanged(QComboBox* combo, const QString& newType);
    // Puts a row's Type combo box and item back to the effect's type.
    void restoreTypeCell(Effect* effect);
    // A time typed in a Start, End or fade cell beyond one day: the cell
    // shows the effect's own time again and the user is told; true then.
    bool refuseTimeBeyondOneDay(int row, int column, const QVariant& value, const Effect& effect);
    // After a cell edit: a cell whose value the show took otherwise (a
    // negative fade is 0, letters are priority 0, a group is not typed, an
    // end before the begin is a duration of 0) shows what the show holds.
    void showHeldValue(int row, int column, const Effect& effect);
    // The start and end boxes filled anew from the selected effect, when
    // one is selected: a cell edit changed its rules.
    void showSelectedRules();
    // A box's text beyond one day is written nowhere: the effects get back
    // what they held before the editing began.
    void putBackTimeEdit(const TimeBoxEdit& edit);
    // After a box's write: a box typed back to the time held leaves the
    // show as unsaved as it was before the editing.
    void settleTimeEdit(const TimeBoxEdit& edit);
    // Return pressed in a time box, or the box left: a time beyond one day
    // is refused with the one-day message; the box then shows what the
    // show holds.
    void endTimeEdit(QLineEdit* box, TimeBoxEdit& edit, bool offset);
    // Every editing of the four time boxes is over.
    void forgetTimeEdits();
    // The editings of the fixed and offset boxes, start and end.
    QList<TimeBoxEdit*> timeBoxEdits() const;
    // The eid in a row's EID cell; false when the cell is missing or unreadable.
    bool rowEid(int row, unsigned int& eid) const;
    QString groupName(quint64 gid) const;
    // Resets the start and end editors for an empty selection, silently.
    void clearTimeEditors();
    // The children of the rows whose EID cell is selected, in row order.
    QList<Effect*> selectedEffects() const;
    // The root's updateEffectTimes(), when there is a root.
    void recomputeTimes();
    // Fills a link combo box and its list with the effect's candidates;
    // returns whether there is any.
    bool fillLinkCandidates(Effect* effect, QComboBox* combo, QList<Effect*>& candidates,
                            quint32 storedEid);
    // Deletes the form shown, before its effect goes.
    void removeEffectForm();
    // Minimum sizes of the parameter frame, its box and the editor that give
    // the form the room its layout needs.
    void fitParameterBox(QWidget* form);
    // The effects as clipboard text, in row order.
    QString clipboardText(const QList<Effect*>& effects) const;
    // Asks whether to change the type; false for "No".
    bool confirmTypeChange();
    // getIcon as a cell icon, made once per editor.
    QIcon rowIcon(const QString& name);

    QWidget* m_effectWidget = nullptr;
    // The editor's own minimum size; a form that needs more room raises it.
    QSize m_ownMinimum;
    // The effect whose form is shown, and the watch on its going.
    QPointer<Effect> m_formEffect;
    QMetaObject::Connection m_formEffectGone;
    // What the form writes into its effect marks the show modified.
    QPointer<EffectFormWatch> m_formWatch;
    QPointer<MetaEffect> m_metaEffect;
    MapModel* m_model = nullptr;
    QList<Effect*> m_startLinkEffects;
    QList<Effect*> m_endLinkEffects;
    // The editings of the time boxes: fixed and offset, start and end.
    std::unique_ptr<TimeBoxEdit> m_startFixedEdit;
    std::unique_ptr<TimeBoxEdit> m_startOffsetEdit;
    std::unique_ptr<TimeBoxEdit> m_endFixedEdit;
    std::unique_ptr<TimeBoxEdit> m_endOffsetEdit;
    // The user's edits of the cycles box; goes before the box.
    SpinBoxEdits m_spinEdits;
    QStringList m_effectNames;
    QMenu* m_popupMenu = nullptr;
    QAction* m_cutAction = nullptr;
    QAction* m_copyAction = nullptr;
    QAction* m_pasteAction = nullptr;
    QAction* m_deleteAction = nullptr;
    Ui_MetaWidget* m_ui = nullptr;
    // A type change is running; another one started meanwhile is ignored.
    bool m_changingType = false;
    // The start and end editors' radio-button groups (the link editor's).
    QButtonGroup* m_startTypeGroup = nullptr;
    QButtonGroup* m_startLinkGroup = nullptr;
    QButtonGroup* m_endTypeGroup = nullptr;
    QButtonGroup* m_endLinkGroup = nullptr;
    // The header section and order of the user's last click; -1: none yet.
    int m_sortSection = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    QHash<QString, QIcon> m_icons;
    // The link answers of the fill running now; null outside a fill.
    LinkChains* m_linkChains = nullptr;
};
