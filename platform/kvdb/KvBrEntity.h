// Drawing-library boundary representation: the base of the topology
// objects (a whole representation, a face). An entity is null until it is
// set; getEntity answers the kernel entity behind it.
#pragma once

class KvBrKernelEntity;

class KvBrEntity {
public:
    virtual ~KvBrEntity() = default;

    bool isNull() const { return m_kernel == nullptr && !m_set; }
    // The kernel entity; null for a null entity or one without a kernel entity.
    KvBrKernelEntity* getEntity() const { return m_kernel; }

protected:
    KvBrKernelEntity* m_kernel = nullptr;
    bool m_set = false;
};
