#pragma once
// The callbacks of the drawing walks. process receives each item that could
// be read and wrapped, error the status of one that could not; either
// answers true to go on and false to end the walk. What process receives
// and who ends it: block entities are heap wrappers the callback owns and
// ends with close; records, materials and dictionary entries live on the
// walk's stack for the call only (a close by the callback is allowed and
// not repeated). The callbacks are made as local objects: no virtual
// destructor.

class DrawingObject;
class DrawingLayerTableRecord;
class DrawingUCSTableRecord;
class DrawingViewTableRecord;
class DrawingViewportTableRecord;

class DrawingCallbackObject {
public:
    virtual bool process(DrawingObject* object) = 0;
    virtual bool error(int status) = 0;

protected:
    ~DrawingCallbackObject() = default;
};

class DrawingCallbackLayerRecord {
public:
    virtual bool process(DrawingLayerTableRecord* record) = 0;
    virtual bool error(int status) = 0;

protected:
    ~DrawingCallbackLayerRecord() = default;
};

class DrawingCallbackUCSRecord {
public:
    virtual bool process(DrawingUCSTableRecord* record) = 0;
    virtual bool error(int status) = 0;

protected:
    ~DrawingCallbackUCSRecord() = default;
};

class DrawingCallbackViewRecord {
public:
    virtual bool process(DrawingViewTableRecord* record) = 0;
    virtual bool error(int status) = 0;

protected:
    ~DrawingCallbackViewRecord() = default;
};

class DrawingCallbackViewportRecord {
public:
    virtual bool process(DrawingViewportTableRecord* record) = 0;
    virtual bool error(int status) = 0;

protected:
    ~DrawingCallbackViewportRecord() = default;
};
