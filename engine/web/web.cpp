/*
 * Hands out a WebRequest at once and completes it later, from poll. get checks the address and
 * either fails the request on the spot, queues a local file, or starts a libcurl transfer (a fetch
 * in the browser). poll then reads the files, moves the transfers on and collects decoded images;
 * text and raw bytes end there, while an image passes through decodes_ first. Failures go through
 * fail, which stores the reason and calls finish, and finish marks the request done and wakes the
 * parked routines. The waiting lists share ownership with the caller, so a use count of one means
 * the caller has let go.
 */
#include "engine/web/web.h"

#include <algorithm>
#ifndef __EMSCRIPTEN__
#include <curl/curl.h>
#endif
#include <mutex>

#include "engine/core/log.h"
#include "engine/core/printable.h"
#include "engine/render/texture.h"
#include "engine/time/routine_runner.h"
#include "engine/web/file_url.h"
#include "engine/web/image_decode.h"

namespace sky {
namespace {

std::string lower_scheme(std::string_view url) {
    std::size_t colon = url.find("://");
    if (colon == std::string_view::npos) return {};
    std::string scheme(url.substr(0, colon));
    for (char& c : scheme)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return scheme;
}

bool has_control(std::string_view url) {
    return std::any_of(url.begin(), url.end(), [](char c) {
        // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass for control
        // characters without this cast.
        auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7f;
    });
}

#ifndef __EMSCRIPTEN__
// detail is the transfer's error buffer, which may be empty; curl's general text for the code then
// stands in. status matters only for an HTTP error.
std::string describe(int code, const char* detail, long status) {
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT: return "the request timed out";
        case CURLE_COULDNT_CONNECT: return "the connection was refused";
        case CURLE_COULDNT_RESOLVE_HOST: return "the host name cannot be resolved";
        case CURLE_HTTP_RETURNED_ERROR: return "HTTP error " + std::to_string(status);
        case CURLE_PARTIAL_FILE:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING: return std::string("the connection was dropped: ") + (detail && *detail ? detail : curl_easy_strerror(static_cast<CURLcode>(code)));
        default: return std::string(detail && *detail ? detail : curl_easy_strerror(static_cast<CURLcode>(code)));
    }
}

void global_init() {
    // libcurl's global setup is for the whole process, however many Web objects are made.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}
#endif

}  // namespace

// Reached only when await_ready was false, so request is set and not done. finish later wakes the
// id stored here; several routines may wait for one request.
void WaitWeb::await_suspend(RoutineTask::Handle h) {
    RoutineRunner* runner = h.promise().runner;
    std::uint64_t id = runner->park_external(h);
    request->waiters_.push_back(id);
}

// The browser's transfers (Emscripten's fetch API) are in web_fetch.cpp.
#ifndef __EMSCRIPTEN__
struct Web::Transfer {
    std::shared_ptr<WebRequest> request;
    CURL* easy = nullptr;
    std::size_t limit = 0;
    // Tells a stop made by on_data from other write errors, since curl reports both with the same
    // code.
    bool too_large = false;
    char error[CURL_ERROR_SIZE] = {};

    static std::size_t on_data(char* data, std::size_t size, std::size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        std::size_t n = size * count;
        auto& bytes = t->request->bytes_;
        // An answer of exactly limit bytes passes. With a limit of 1048576 and 1048000 bytes held,
        // a chunk of 1000 would make 1049000 and ends the transfer.
        if (bytes.size() + n > t->limit) {
            t->too_large = true;
            return 0;  // aborts the transfer
        }
        bytes.insert(bytes.end(), data, data + n);
        return n;
    }
};

Web::Web(Engine& engine) : engine_(engine) {
    global_init();
    multi_ = curl_multi_init();
}

Web::~Web() {
    auto* multi = static_cast<CURLM*>(multi_);
    for (auto& t : transfers_) {
        // Each easy handle leaves the multi handle before it is freed, and the multi handle goes
        // last.
        curl_multi_remove_handle(multi, t->easy);
        curl_easy_cleanup(t->easy);
    }
    transfers_.clear();
    if (multi) curl_multi_cleanup(multi);
}
#endif

Web& web(Engine& engine) {
    if (Web* w = engine.system<Web>()) return *w;
    return engine.add_system<Web>(engine);
}

// The result is never null, but may already be done with an error; WaitWeb then doesn't suspend.
std::shared_ptr<WebRequest> Web::get(std::string url, WebAnswer kind) {
    auto request = std::make_shared<WebRequest>(std::move(url), kind);
    const std::string& u = request->url_;
    std::string scheme = lower_scheme(u);
    if (has_control(u)) {
        fail(*request, "the address holds control characters");
        return request;
    }
    // Tested before the network switch, so local files still load with the network off.
    if (scheme == "file") {
        files_.push_back(request);  // read at the next poll, like any other answer
        return request;
    }
    if (scheme != "http" && scheme != "https") {
        fail(*request, "unsupported address (only http, https and file:///)");
        return request;
    }
    if (!settings_.network) {
        fail(*request, "the network is switched off");
        return request;
    }
#ifdef __EMSCRIPTEN__
    start_fetch(request);
    return request;
#else
    auto t = std::make_unique<Transfer>();
    t->request = request;
    // Fixed when the transfer starts: a later change of settings affects only new ones.
    t->limit = kind == WebAnswer::Text ? settings_.max_text_bytes
               : kind == WebAnswer::Texture ? settings_.max_image_bytes
                                            : settings_.max_bytes;
    CURL* e = curl_easy_init();
    if (!e || !multi_) {
        if (e) curl_easy_cleanup(e);
        fail(*request, "the web layer is not available");
        return request;
    }
    t->easy = e;
    curl_easy_setopt(e, CURLOPT_URL, u.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(settings_.max_redirects));
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // A status of 400 or more ends as a curl error, so a server's error page is not taken for the
    // answer.
    curl_easy_setopt(e, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, settings_.connect_timeout_ms);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, settings_.total_timeout_ms);
    // Refuses an answer whose announced length is too large; on_data counts the bytes for those
    // that announce none.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->limit));
    curl_easy_setopt(e, CURLOPT_USERAGENT, "Skyhaul");
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::on_data);
    // curl keeps this pointer and the error buffer's. Both stay valid when transfers_ grows,
    // because the Transfer itself lives on the heap.
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
    if (curl_multi_add_handle(static_cast<CURLM*>(multi_), e) != CURLM_OK) {
        // Transfer has no destructor that frees the handle, so each path that drops one must do
        // it.
        curl_easy_cleanup(e);
        fail(*request, "the request cannot be started");
        return request;
    }
    transfers_.push_back(std::move(t));
    return request;
#endif
}

void Web::finish(WebRequest& request) {
    request.done_ = true;
    if (!request.error_.empty()) {
        request.bytes_.clear();  // nobody may take a failed answer for the real one
        request.texture_.reset();
    }
    // The list is emptied before the first wake, so no id can be woken twice.
    auto waiters = std::move(request.waiters_);
    request.waiters_.clear();
    for (std::uint64_t id : waiters) engine_.routines().wake(id);
}

void Web::fail(WebRequest& request, std::string why) {
    // An empty error means success to ok() and finish, so a failure must always carry some text.
    request.error_ = why.empty() ? "the request failed" : std::move(why);
    finish(request);
}

void Web::use_decoding(ImageDecoding::Mode mode) {
    // Jobs of the old decoder would never be collected, so their requests fail now and their
    // routines wake.
    for (Decode& d : decodes_) fail(*d.request, "the image decoding was restarted");
    decodes_.clear();
    decoding_ = std::make_unique<ImageDecoding>(mode);
}

// The request stays unfinished until collect_decodes sees the job end; the decoder and decodes_
// share the job.
void Web::start_decode(const std::shared_ptr<WebRequest>& request, std::string name) {
    auto job = std::make_shared<ImageDecodeJob>(request->bytes_, settings_.image);
    decoding_->submit(job);
    decodes_.push_back({request, std::move(job), std::move(name)});
}

void Web::collect_decodes() {
    decoding_->pump();
    for (Decode& d : decodes_) {
        if (d.request.use_count() == 1) {  // nobody waits for it any more
            decoding_->forget(d.job);
            // A null request marks the entry for the erase after the loop, which keeps the
            // iteration valid.
            d.request.reset();
            continue;
        }
        if (!d.job->finished()) continue;
        WebRequest& request = *d.request;
        request.texture_ = d.job->texture(std::move(d.name));
        if (!request.texture_) {
            // One line for each image turned away, naming where it came from.
            Log::warning("image refused from " + printable(request.url_) + ": " + d.job->why());
            fail(request, d.job->why());
        } else {
            finish(request);
        }
        d.request.reset();
    }
    std::erase_if(decodes_, [](const Decode& d) { return !d.request; });
}

// Ends the request, or for an image hands it to the decoder. The limit is read from the settings
// now, not when get was called.
void Web::complete_file(const std::shared_ptr<WebRequest>& shared) {
    WebRequest& request = *shared;
    auto path = file_url_path(request.url_);
    if (!path) {
        fail(request, "not a local file address: " + request.url_);
        return;
    }
    std::size_t limit = request.kind_ == WebAnswer::Text      ? settings_.max_text_bytes
                        : request.kind_ == WebAnswer::Texture ? settings_.max_image_bytes
                                                              : settings_.max_bytes;
    std::string why;
    if (!read_bounded_file(*path, limit, request.bytes_, why)) {
        fail(request, why);
        return;
    }
    if (request.kind_ == WebAnswer::Texture) {
        // The texture is named without its extension: ship.png gives "ship".
        start_decode(shared, path->stem().string());
        return;
    }
    finish(request);
}

#ifndef __EMSCRIPTEN__
void Web::complete_transfer(Transfer& t, int code) {
    const std::shared_ptr<WebRequest> shared = t.request;
    WebRequest& request = *t.request;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &request.status_);
    // Tested before the general codes, or a stop by on_data would be described as a write error.
    if (t.too_large || code == CURLE_FILESIZE_EXCEEDED) {
        fail(request, "the answer is larger than " + std::to_string(t.limit) + " bytes");
        return;
    }
    if (code != CURLE_OK) {
        fail(request, describe(code, t.error, request.status_));
        return;
    }
    if (request.status_ >= 400) {
        fail(request, "HTTP error " + std::to_string(request.status_));
        return;
    }
    if (request.kind_ == WebAnswer::Texture) {
        std::string name = request.url_.substr(0, request.url_.find('?'));
        name = name.substr(name.find_last_of('/') + 1);
        start_decode(shared, std::move(name));
        return;
    }
    finish(request);
}
#endif

void Web::poll() {
    // Local files first: the list can grow while finishing (a woken routine runs later, in the
    // routine phase, so it cannot), but take it whole anyway.
    auto files = std::move(files_);
    files_.clear();
    for (auto& f : files)
        if (!f->done_) complete_file(f);

    poll_transfers();
    // Last, so that images read or received in this poll are already submitted when the decoder is
    // pumped.
    collect_decodes();
}

#ifndef __EMSCRIPTEN__
void Web::poll_transfers() {
    auto* multi = static_cast<CURLM*>(multi_);
    if (!multi || transfers_.empty()) return;
    // Requests nobody holds any more are cancelled.
    for (auto& t : transfers_)
        if (t->request.use_count() == 1) {
            // Done before curl_multi_perform, so no more work goes into an abandoned transfer.
            curl_multi_remove_handle(multi, t->easy);
            curl_easy_cleanup(t->easy);
            t->easy = nullptr;
        }
    std::erase_if(transfers_, [](const auto& t) { return t->easy == nullptr; });

    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        auto it = std::find_if(transfers_.begin(), transfers_.end(),
                               [&](const auto& t) { return t->easy == msg->easy_handle; });
        if (it == transfers_.end()) continue;
        // Taken out of the list first; t keeps the handle and error buffer alive while
        // complete_transfer reads them.
        std::unique_ptr<Transfer> t = std::move(*it);
        transfers_.erase(it);
        complete_transfer(*t, msg->data.result);
        // Comes after msg->data.result is read, because removing the handle invalidates msg.
        curl_multi_remove_handle(multi, t->easy);
        curl_easy_cleanup(t->easy);
    }
}
#endif

}  // namespace sky
