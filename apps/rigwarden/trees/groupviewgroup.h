#pragma once

#include "group.h"

#include <QTreeWidgetItem>

class QPixmap;

// One row of the group tree (and of the group editor's trees): the group's
// name and kind icon in column 0, its type and uid as decimal text in the
// hidden columns 1 and 2.
class GroupViewGroup : public QTreeWidgetItem
{
public:
    static constexpr int ItemType = 2004;

    explicit GroupViewGroup(Group* group);
    ~GroupViewGroup() override;

    void setName(const QString& name);
    void setType(GroupTypeEnum type);
    void setUID(quint64 uid);
    // 3 single light, 2 synchronized, 1 chasing, anything else the empty picture.
    void updateIcon(GroupTypeEnum type);

    QString getName() const;
    // 0 when the text is not an unsigned decimal number.
    quint64 getUID() const;
    GroupTypeEnum getType() const;

    // Natural order of the texts in the tree's sort column.
    bool operator<(const QTreeWidgetItem& other) const override;

    // The four 16 x 16 pictures, made on the first row and kept for the run.
    static QPixmap* m_syncPixmap;
    static QPixmap* m_chasePixmap;
    static QPixmap* m_leafPixmap;
    static QPixmap* m_emptyPixmap;
    static bool m_createdPixmaps;

private:
    static void createPixmaps();
};
