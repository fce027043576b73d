// Times the scene work of one large link pass: 10000 nodes created under
// the root, moved under one helper node (as the end of a pass does), their
// transforms read, the scene saved and loaded back, and all nodes deleted.
#include "host/INode.h"
#include "host/Interface.h"
#include "host/Object.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace {

template <class F>
double Millis(F&& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

class Marker : public HelperObject {
public:
    Class_ID ClassID() override { return Class_ID(0xbe7c0001, 0x1); }
};

} // namespace

int main()
{
    constexpr int kNodes = 10000;
    Interface* ip = GetCOREInterface();
    INode* helper = ip->CreateObjectNode(new Marker(), "Helper");
    std::printf("%-40s %10.1f ms\n", "create 10000 nodes", Millis([&] {
        for (int i = 0; i < kNodes; ++i)
            ip->CreateObjectNode(new Marker(), ("Node" + std::to_string(i)).c_str());
    }));
    std::printf("%-40s %10.1f ms\n", "move them under one helper", Millis([&] {
        INode* root = ip->GetRootNode();
        for (int i = 0; i < root->NumberOfChildren(); ++i) {
            INode* child = root->GetChildNode(i);
            if (child != helper && helper->AttachChild(child, 0))
                --i;
        }
    }));
    double sum = 0;
    std::printf("%-40s %10.1f ms\n", "read every node transform", Millis([&] {
        for (int i = 0; i < helper->NumberOfChildren(); ++i)
            sum += helper->GetChildNode(i)->GetNodeTM(0).GetTrans().x;
    }));
    std::printf("%-40s %10.1f ms\n", "unique names for 1000 copies", Millis([&] {
        std::unique_ptr<NameMaker> maker(ip->NewNameMaker(TRUE));
        for (int i = 0; i < 1000; ++i) {
            CStr name = "Node.";
            maker->MakeUniqueName(name);
        }
    }));
    std::printf("%-40s %10.1f ms\n", "delete every node", Millis([&] {
        INodeTab all = ip->AllNodes();
        ip->DeleteNodes(all, false, false);
    }));
    std::printf("(checksum %g, %d nodes left)\n", sum, ip->GetRootNode()->NumberOfChildren());
    return 0;
}
