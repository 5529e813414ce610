// The three folders the game uses: resources (read-only, found beside the
// executable or set by a flag), documents (the database, screenshots, the device
// id) and caches (downloads). Documents and caches default to the user's XDG data
// and cache folders; --home points both at one folder so tests stay apart.
#pragma once
#include <string>
#include <vector>

namespace pf {

enum class Folder { Resource, Documents, Caches };

// Points documents at DIR/documents and caches at DIR/caches (created on demand).
void setHomeDir(const std::string& dir);
// Adds a resource root searched before the ones known so far (generated assets first).
void setResourceDirs(std::vector<std::string> dirs);
const std::vector<std::string>& resourceDirs();

// Full path of a file in a folder. For resources the first root that holds the
// file wins; when none holds it, the path under the first root is returned.
std::string pathFor(const std::string& name, Folder folder);
inline std::string documentsPath(const std::string& name) { return pathFor(name, Folder::Documents); }
inline std::string cachesPath(const std::string& name) { return pathFor(name, Folder::Caches); }
inline std::string resourcePath(const std::string& name) { return pathFor(name, Folder::Resource); }

std::string folderPath(Folder folder);

bool fileExists(const std::string& path);
// Whether a new file can be made in the folder, found by making (and removing) one:
// permission bits alone do not tell (read-only mounts, the superuser, ACLs).
bool canCreateFileIn(const std::string& folder);
// Renames within one file system; false (and a log line) when it fails.
bool renameFile(const std::string& from, const std::string& to);
bool removeFile(const std::string& path);
// A second name for a file that never overwrites: a hard link, or a copy where the
// file system has none. The new name's data is on the disk when this returns true.
bool linkOrCopyFile(const std::string& from, const std::string& to);
// Waits until the file (or a folder's list of names, after a rename) is on the disk.
bool syncToDisk(const std::string& path);
// Names (not paths) of the plain files in a folder.
std::vector<std::string> fileNamesIn(const std::string& folder);
// Whole-file reads and writes; a read of a missing file gives false.
bool readFile(const std::string& path, std::string& out);
bool writeFile(const std::string& path, const std::string& data);

}  // namespace pf
