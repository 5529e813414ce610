// Anchors the game library so it links even while a subsystem folder is empty.
namespace kv { int gameLibraryAnchor = 0; }
