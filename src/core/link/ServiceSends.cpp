/*
 * Builds twelve copies of the service sequence and writes each one through the raw sender,
 * counting only the writes that succeed; a failed write does not stop later ones.
 */
#include "core/link/ServiceSends.h"

#include "core/link/CommandSenders.h"

namespace halvane::link {

std::vector<Bytes> serviceSends() {
    return std::vector<Bytes>(kServiceSendCount,
                              Bytes(kServiceSequence.begin(), kServiceSequence.end()));
}

int runServiceSends(CommandSenders& senders) {
    int written = 0;
    for (const Bytes& send : serviceSends())
        if (senders.sendRaw(send))
            ++written;
    return written;
}

} // namespace halvane::link
