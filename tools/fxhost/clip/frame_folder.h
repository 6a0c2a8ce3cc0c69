// The folder of PNG frames (--out) and the host's record of the frames it wrote there.
// The record, ".ffgl_host_frames" in the folder, names each frame file the host wrote with
// its size and modification time; a line is added as each file is written, so a render
// that is killed leaves a record of its partial frames too. A frame file is the host's own
// while the record names it unchanged: only those are overwritten or removed, so frames a
// user put there (an FFmpeg export named frame_0001.png...) or replaced since are never lost.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace fxhost {

// "frame_0001.png" for index 0; frameFileName(i) with ".partial" before ".png" is the
// name it grows under.
std::string frameFileName(int index);

// n for a name the host writes for frame n ("frame_0012.png" or "frame_0012.partial.png":
// 12); 0 for any other name ("frame_12.png", "frame_00012.png", "shot.png"). On Windows,
// where names differ only in case name one file, "Frame_0012.PNG" is 12 too.
int frameNumberOf(const std::string& fileName);

// "'out' holds frame files ffgl_host did not write (frame_0001.png, ...); ..." for the
// strangers FrameRecord found in a folder.
std::string strangerFramesText(const std::string& folder, const std::vector<std::string>& names);

class FrameRecord {
public:
    static constexpr const char* kFileName = ".ffgl_host_frames";

    // Reads the folder's record (none yet: an empty one). Throws HostError when a file of
    // the record's name is there but is not a record.
    explicit FrameRecord(const std::string& folder);

    // The frame files in the folder the host cannot show it wrote: named like its frames
    // but missing from the record or changed since, in name order.
    std::vector<std::string> strangers() const;
    // The file (a name in the folder) is in the record, unchanged.
    bool owns(const std::string& fileName) const;
    // Records the file as written now; appended to the record at once. Throws HostError.
    void add(const std::string& fileName);
    // The file is gone (removed or renamed); appended to the record at once. Throws HostError.
    void forget(const std::string& fileName);
    // Rewrites the record whole, one line per file it holds. Throws HostError.
    void save();

private:
    struct Stamp {
        unsigned long long size = 0;
        long long modified = 0;  // the file clock's ticks
        bool operator==(const Stamp& o) const { return size == o.size && modified == o.modified; }
    };
    bool stampOf(const std::string& fileName, Stamp& stamp) const;
    void append(const std::string& line);
    std::string path() const;

    std::string folder_;
    std::map<std::string, Stamp> files_;
};

}  // namespace fxhost
