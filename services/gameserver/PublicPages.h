#pragma once
// The GET pages of the server: user pictures ("?action=getImage&image_type=USER&key=<id>") and the
// two web pages the game opens in the browser ("?action=rules", "?action=privacy_policy").
//
// Pictures are files <data dir>/images/USER/<id>.png. A page is <data dir>/pages/<name>.html when
// the operator put one there, else the built-in text.
#include "services/gameserver/FormFields.h"
#include "services/gameserver/HttpServer.h"

#include <string>

namespace Carrom::GameServer {

class PublicPages {
public:
    static constexpr std::size_t kMaxPictureBytes = 4 * 1024 * 1024;

    explicit PublicPages(std::string dataDir) : dataDir_(std::move(dataDir)) {}

    // `query` is the decoded query of a GET; the answer is the page or a 404.
    HttpReply Serve(const FormFields& query) const;

private:
    HttpReply Picture(const FormFields& query) const;
    HttpReply Page(const std::string& name, const char* builtIn) const;

    std::string dataDir_;
};

}  // namespace Carrom::GameServer
