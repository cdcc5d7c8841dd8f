#pragma once

#include "collapsedlightarray.h"
#include "fixtureprofile.h"

#include <QDomDocument>
#include <QDomElement>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class Light;
class MapModel;

// The kind of a group. Any other value (0 for a group read without a kind)
// has no nodes.
enum GroupTypeEnum : int {
    ChasingGroup = 1,      // children are groups; one node per step
    SynchronizedGroup = 2, // children are groups; all lights one node
    SingleLightGroup = 3,  // the child is the uid of its one light
};

// A named, ordered selection of the map's lights on which an effect plays.
// From its child list it builds and caches what effects walk every frame:
// the node array, the flat light array, the bounds of the light positions
// and the colour profiles the lights use. The caches are rebuilt when the
// map's generation has moved on since they were built, so a pointer fetched
// before a structural change of the map must be fetched again.
class Group : public QObject
{
    Q_OBJECT

public:
    enum GroupTag {
        TagKind = 1,
        TagGroup = 2,
        TagUid = 3,
        TagName = 4,
        TagChild = 5,
    };
    // Short and long element names of the map element "g".
    static QHash<QString, GroupTag> s_parseMap;
    static void initParseMap();

    explicit Group(QDomElement* element = nullptr);
    Group(GroupTypeEnum kind, quint64 uid, const QString& name);
    ~Group() override;

    void load(QDomElement* element);
    QDomElement getDomElement(QDomDocument document) const;

    bool setMap(MapModel* map);
    MapModel* map() const { return m_map; }

    quint64 uid() const { return m_uid; }
    void setUID(quint64 uid);
    QString name() const { return m_name; }
    void setName(const QString& name);
    GroupTypeEnum groupType() const { return m_kind; }
    void setGroupType(GroupTypeEnum kind);

    // In a map, a child that would make the group reach itself is refused
    // with a msg.
    void appendChild(quint64 uid);
    void appendChildren(const QList<quint64>& uids);
    bool removeChild(quint64 uid);
    void removeAllChildren();
    // The given list and the child list change places.
    void swapChildren(QList<quint64>& uids);
    void swapChildren(const QList<Light*>& lights);
    QList<quint64> getChildList() const { return m_children; }
    bool containsGroup(quint64 uid) const { return m_children.contains(uid); }

    QList<quint64> getAllLights() const;
    int getChasingNodeCount() const;
    CollapsedLightArray* getCollapsedLightArray();
    void updateCollapsedLightArray();
    void destroyCollapsedLightArray();
    Light** getFlatLightArray(int& count);
    void getBounds(double& minX, double& minY, double& maxX, double& maxY);
    QList<FixtureProfile> getLightProfiles();
    FixtureProfile getMostCommonLightProfile();

public slots:
    void handleUpdatedLight(quint64 uid);

signals:
    void updatedGroup(quint64 uid);
    void msg(const QString& s);

private:
    // Groups on the current walk; a child already on it is skipped, so that
    // a cycle made after insertion still ends.
    using Path = std::vector<const Group*>;
    static bool onPath(const Path& path, const Group* group);

    QList<quint64> allLights(Path& path) const;
    int chasingNodeCount(Path& path) const;
    void buildChildPointers(Path& path);
    CollapsedLightArray* collapsedLightArray(Path& path);
    void rebuildCollapsedLightArray(Path& path);

    void childListChanged();
    bool refusesChild(quint64 uid);
    quint64 generationNow() const;
    bool isCurrent(bool built, quint64 builtAt) const;

    QList<quint64> m_children;
    std::vector<Group*> m_childPointers;
    bool m_childPointersValid = false;
    quint64 m_childPointersGeneration = 0;
    Light* m_singleLight = nullptr;
    std::unique_ptr<CollapsedLightArray> m_nodeArray;
    quint64 m_nodeArrayGeneration = 0;
    std::vector<Light*> m_flatArray;
    bool m_flatArrayBuilt = false;
    quint64 m_flatArrayGeneration = 0;
    GroupTypeEnum m_kind = GroupTypeEnum(0);
    quint64 m_uid = 0;
    QString m_name = QStringLiteral("New Group");
    MapModel* m_map = nullptr;
    bool m_boundsValid = false;
    quint64 m_boundsGeneration = 0;
    double m_minX = 2147483647.0;
    double m_minY = 2147483647.0;
    double m_maxX = -2147483647.0;
    double m_maxY = -2147483647.0;
    QList<FixtureProfile> m_profiles;
    quint64 m_profilesGeneration = 0;
    FixtureProfile m_mostCommonProfile;
};
