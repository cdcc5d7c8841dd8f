#pragma once

#include <vector>

class Light;

// The node array of a group, which effects walk every frame: nodeCount
// nodes, lightCount lights over all of them, nodeSizes[i] lights in node i,
// and nodes[i][j] the j-th light of node i, in group order. The group owns
// it; the light pointers are the map's. Read-only for everyone else.
struct CollapsedLightArray
{
    int nodeCount = 0;
    int lightCount = 0;
    int* nodeSizes = nullptr;
    Light*** nodes = nullptr;
    // Every node's lights, one after the other (nodes[i] points into it).
    Light** lights = nullptr;

    CollapsedLightArray() = default;
    explicit CollapsedLightArray(const std::vector<std::vector<Light*>>& nodeLists);

    CollapsedLightArray(const CollapsedLightArray&) = delete;
    CollapsedLightArray& operator=(const CollapsedLightArray&) = delete;

    // Node i as a list (empty for an index out of range).
    std::vector<Light*> node(int i) const;

private:
    std::vector<int> m_sizes;
    std::vector<Light**> m_nodePointers;
    std::vector<Light*> m_lights; // every node's lights, one after the other
};
