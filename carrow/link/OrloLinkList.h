#pragma once
// A listener of the link table: told when links are added or removed or a
// link's state changes. It may be called on a file-watch thread during a
// dynamic reload.

class OrloLinkList {
public:
    virtual void LinkListChanged() = 0;

protected:
    ~OrloLinkList() = default;
};
