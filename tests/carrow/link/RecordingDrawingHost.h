// A drawing host that serves drawings in process and records every read, for
// the duration of its scope; a test can make reads answer a status of its
// choosing first (a file shared by another program, a drawing that needs
// code-page files).
#pragma once

#include "drawing/DrawingHost.h"
#include "drawing/inproc/UlvoHost.h"
#include "server/GetDrawingHost.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

class RecordingDrawingHost : public DrawingHost {
public:
    RecordingDrawingHost() { SetDrawingHostOverride(this); }
    ~RecordingDrawingHost() { SetDrawingHostOverride(nullptr); }
    RecordingDrawingHost(const RecordingDrawingHost&) = delete;
    RecordingDrawingHost& operator=(const RecordingDrawingHost&) = delete;

    static std::string Leaf(const std::string& path)
    {
        const std::size_t slash = path.find_last_of("/\\");
        return slash == std::string::npos ? path : path.substr(slash + 1);
    }

    DrawingDatabase* workingDatabase() override { return Inner().workingDatabase(); }
    void setWorkingDatabase(DrawingDatabase* db) override { Inner().setWorkingDatabase(db); }
    // Records "open LEAF[ shared][ cp][ dxf]"; a status the test queued, or
    // one its rule gives, answers before the file is read.
    int readDwgFile(DrawingDatabase*& db, const char* fileName, int shareMode, bool allowCPConversion,
                    bool isDxf) override
    {
        reads.push_back("open " + Leaf(fileName) + (shareMode == 64 ? " shared" : "") +
                        (allowCPConversion ? " cp" : "") + (isDxf ? " dxf" : ""));
        db = nullptr;
        if (!statuses.empty()) {
            const int status = statuses.front();
            statuses.pop_front();
            if (status != 0)
                return status;
        }
        if (rule) {
            const int status = rule(shareMode, allowCPConversion);
            if (status != 0)
                return status;
        }
        // The stand-in library reads any text drawing, whatever its name.
        return Inner().readDwgFile(db, fileName, shareMode, allowCPConversion, true);
    }
    bool idEqual(const DrawingObjectId& a, const DrawingObjectId& b) override { return Inner().idEqual(a, b); }
    std::uint64_t handle(const DrawingObjectId& id) override { return Inner().handle(id); }
    int getLayerTableRecord(DrawingLayerTableRecord*& record, const DrawingObjectId& id) override
    {
        return Inner().getLayerTableRecord(record, id);
    }
    DrawingContext* newContext() override { return Inner().newContext(); }
    bool getEnv(const char* name, const char*& value) override { return Inner().getEnv(name, value); }
    bool isRemote() override { return false; }

    std::vector<std::string> reads;
    std::deque<int> statuses;
    std::function<int(int shareMode, bool codePages)> rule;

private:
    static UlvoHost& Inner() { return UlvoHost::instance(); }
};
