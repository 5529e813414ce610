// The game's cloud protocol: the chains of record store requests that file the
// player's record and every race report and read the backup status. One chain
// runs at a time; each step waits for the reply to the request it sent.
#pragma once
#include <cstdint>

#include "online/cloud_client.h"

namespace kv {

// Takes the next step of the running chain for a reply. A reply is taken only when
// it answers the request the pending action waits for, and the chain goes on only
// on the expected success; anything else ends it. Returns true.
bool handleCloudAction(int pendingAction, const CloudReply& reply);
// The client's failure listener: a request of the running chain got no reply.
void cloudRequestFailed(uint64_t sequence);
// Starts the chain that writes the player's record and reads the backup status
// (held until a running chain ends).
bool reportPlayerToCloud();
// The player's cloud record as the chain hands it to the client.
CloudParams playerCloudRecord();

}  // namespace kv
