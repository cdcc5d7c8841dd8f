/*
 * Flattens per-node light lists into one contiguous array with a size and a start pointer per
 * node, and points the public fields at its own private vectors. The constructor copies all lights
 * first and takes pointers only afterwards. An empty input leaves the pointer fields null.
 */
#include "collapsedlightarray.h"

#include <cstddef>

CollapsedLightArray::CollapsedLightArray(const std::vector<std::vector<Light*>>& nodeLists)
{
    std::size_t total = 0;
    for (const auto& list : nodeLists)
        total += list.size();
    m_lights.reserve(total);
    m_sizes.reserve(nodeLists.size());

    std::vector<std::size_t> offsets;
    offsets.reserve(nodeLists.size());
    for (const auto& list : nodeLists) {
        offsets.push_back(m_lights.size());
        m_sizes.push_back(int(list.size()));
        m_lights.insert(m_lights.end(), list.begin(), list.end());
    }
    // Pointers into m_lights are taken only now that it no longer grows.
    m_nodePointers.reserve(nodeLists.size());
    for (std::size_t offset : offsets)
        m_nodePointers.push_back(m_lights.data() + offset);

    nodeCount = int(nodeLists.size());
    lightCount = int(total);
    nodeSizes = m_sizes.empty() ? nullptr : m_sizes.data();
    nodes = m_nodePointers.empty() ? nullptr : m_nodePointers.data();
    lights = m_lights.empty() ? nullptr : m_lights.data();
}

std::vector<Light*> CollapsedLightArray::node(int i) const
{
    if (i < 0 || i >= nodeCount)
        return {};
    // Copies nodeSizes[i] pointers from nodes[i]: with node sizes 2 and 3, node(1) gives lights[2]
    // to lights[4].
    return std::vector<Light*>(nodes[i], nodes[i] + nodeSizes[i]);
}
