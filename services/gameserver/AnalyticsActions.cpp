/*
 * Takes in a batch of named events or a single crash report and stores it under the signed-in
 * user. An event batch is checked completely before the first insert, so one bad event refuses the
 * whole batch. A crash report is limited in size but kept as plain text, without looking inside.
 */
#include "services/gameserver/AnalyticsActions.h"

#include <nlohmann/json.hpp>

namespace Carrom::GameServer {

void AnalyticsActions::Register(ActionRouter& router) {
    router.Add("logAnalyticsEvents", SignIn::UserAndToken,
               [this](ActionContext& c) { return LogAnalyticsEvents(c); });
    router.Add("reportCrash", SignIn::UserAndToken, [this](ActionContext& c) { return ReportCrash(c); });
}

AnswerJson AnalyticsActions::LogAnalyticsEvents(ActionContext& c) {
    const auto text = c.form.RequiredText("events", parts_.settings.maxFieldBytes);
    if (c.form.Failed()) return Fail(c.form.Error());
    // [{"name": "ad_impression", "parameters": {"ad_platform": "House", ...}}, ...]: names of at most
    // 40 characters, parameters of text values only.
    const auto events = nlohmann::json::parse(*text, nullptr, false);
    // The parse call is told not to throw, so malformed JSON arrives here as a discarded value,
    // which is not an array and is refused like any other wrong shape.
    if (!events.is_array() || events.empty() || events.size() > kMaxEventsPerBatch)
        return Fail("field events must be a list of 1 to 100 events");
    for (const auto& event : events) {
        // The object test must come first, since contains and value below need an object. size()
        // counts bytes, so a name with non-ASCII characters reaches 40 sooner than its character
        // count suggests.
        if (!event.is_object() || !event.contains("name") || !event["name"].is_string() ||
            event["name"].get_ref<const std::string&>().empty() ||
            event["name"].get_ref<const std::string&>().size() > 40)
            return Fail("field events: every event needs a name of 1 to 40 characters");
        // An event without parameters counts as having an empty object, and is stored as "{}"
        // below.
        const auto parameters = event.value("parameters", nlohmann::json::object());
        if (!parameters.is_object() || parameters.size() > 25)
            return Fail("field events: parameters must be an object of at most 25 texts");
        for (const auto& item : parameters.items())
            if (!item.value().is_string() || item.key().size() > 40 ||
                item.value().get_ref<const std::string&>().size() > 256)
                return Fail("field events: parameters must be an object of at most 25 texts");
    }
    WriteStore(c, [&](GameStoreWriter& w) {
        // This second pass can read names as strings without tests because the loop above has
        // already refused every other shape.
        for (const auto& event : events)
            w.InsertAnalyticsEvent(c.userId, event["name"].get<std::string>(),
                                   event.value("parameters", nlohmann::json::object()).dump(), c.nowMs);
        return true;
    });
    return Ok(RequestResult{});
}

AnswerJson AnalyticsActions::ReportCrash(ActionContext& c) {
    const auto report = c.form.RequiredText("report", kMaxCrashReportBytes);
    if (c.form.Failed()) return Fail(c.form.Error());
    WriteStore(c, [&](GameStoreWriter& w) {
        w.InsertCrashReport(c.userId, *report, c.nowMs);
        return true;
    });
    return Ok(RequestResult{});
}

}  // namespace Carrom::GameServer
