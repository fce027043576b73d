// Host stand-in: scene layers and the layer manager. Every scene has the
// layer "0", which cannot be removed; a new node goes on the current layer.
// A layer's nodes are the nodes whose layer it is. The manager holds its
// layers as references and is saved with the scene.
#pragma once

#include "host/CStr.h"
#include "host/INode.h"
#include "host/ReferenceTarget.h"

#include <vector>

class ClassDesc;

inline const Class_ID LAYER_CLASS_ID(0x0003, 0);
inline const Class_ID LAYER_MANAGER_CLASS_ID(0x0004, 0);

class ILayer : public ReferenceTarget {
public:
    ILayer() = default;

    Class_ID ClassID() override { return LAYER_CLASS_ID; }
    SClass_ID SuperClassID() override { return REF_TARGET_CLASS_ID; }
    void GetClassName(CStr& s) override { s = "Layer"; }

    const CStr& GetName() const { return m_name; }
    // Names are unique in a scene: the manager refuses a taken name.
    bool SetName(const CStr& name);

    DWORD GetWireColor() const { return m_wireColor; }
    void SetWireColor(DWORD color) { m_wireColor = color & 0xFFFFFF; }
    bool IsHidden() const { return m_hidden; }
    void Hide(bool onOff) { m_hidden = onOff; }
    bool IsFrozen() const { return m_frozen; }
    void Freeze(bool onOff) { m_frozen = onOff; }

    // Puts the node on this layer.
    bool AddToLayer(INode* node);
    // The scene's nodes on this layer, in hierarchy order.
    INodeTab Nodes();

    IOResult Save(ISave* isave) override;
    IOResult Load(ILoad* iload) override;

private:
    friend class ILayerManager;
    CStr m_name;
    DWORD m_wireColor = 0x808080;
    bool m_hidden = false;
    bool m_frozen = false;
};

class ILayerManager : public ReferenceTarget {
public:
    // Made with the layer "0" as the current layer.
    ILayerManager();
    ~ILayerManager() override;

    Class_ID ClassID() override { return LAYER_MANAGER_CLASS_ID; }
    SClass_ID SuperClassID() override { return REF_MAKER_CLASS_ID; }
    void GetClassName(CStr& s) override { s = "LayerManager"; }

    int GetLayerCount() const { return static_cast<int>(m_layers.size()); }
    ILayer* GetLayer(int i) const;
    // Exact name match; null when there is none.
    ILayer* GetLayer(const CStr& name) const;
    // A new layer; null when the name is empty or taken.
    ILayer* CreateLayer(const CStr& name);
    ILayer* GetCurrentLayer() const;
    bool SetCurrentLayer(const CStr& name);

    int NumRefs() override { return static_cast<int>(m_layers.size()); }
    RefTargetHandle GetReference(int i) override;
    IOResult Save(ISave* isave) override;
    IOResult Load(ILoad* iload) override;

protected:
    void SetReference(int i, RefTargetHandle rtarg) override;

private:
    void MakeDefaultLayer();

    std::vector<ILayer*> m_layers;
    int m_current = 0;
    bool m_loading = false;
};

ClassDesc* GetLayerClassDesc();
ClassDesc* GetLayerManagerClassDesc();
