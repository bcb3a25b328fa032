#pragma once
// For tests of unreadable and unwritable files: root passes every permission check, so while an
// ObeyFileModes lives the calling thread gives up the capabilities that let it (its permitted set
// keeps them, and they come back when it goes). Under another user it does nothing. Only the calling
// thread is affected: open the files under test on it.
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace engine::testing {

class ObeyFileModes {
public:
    ObeyFileModes() {
        if (::geteuid() != 0) return;
        if (::syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            reduced[cap / 32].effective &= ~(1u << (cap % 32));
        dropped_ = ::syscall(SYS_capset, &header_, reduced) == 0;
    }
    ~ObeyFileModes() {
        if (dropped_) ::syscall(SYS_capset, &header_, saved_);
    }
    ObeyFileModes(const ObeyFileModes&) = delete;
    ObeyFileModes& operator=(const ObeyFileModes&) = delete;

    // False when running as root and the capabilities could not be given up: the test cannot run.
    bool Holds() const { return ::geteuid() != 0 || dropped_; }

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2] = {};
    bool dropped_ = false;
};

}  // namespace engine::testing
