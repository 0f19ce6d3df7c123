// The browser's backend for http and https: Emscripten's fetch API (the browser's own requests),
// in place of libcurl, within the same limits. The browser calls back between frames; the answers
// are taken up in the next poll, so a routine wakes in the routine phase as on the desktop.
// Redirects are the browser's to follow (only to http and https); it has no separate connect
// time limit, so the whole request's limit covers the connection too.
#ifdef __EMSCRIPTEN__
#include <algorithm>
#include <cstring>
#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include "engine/web/web.h"

namespace sky {

struct Web::Transfer {
    enum class State { Running, Answered, Failed, TooLarge };
    std::shared_ptr<WebRequest> request;
    emscripten_fetch_t* fetch = nullptr;
    std::size_t limit = 0;
    double started_ms = 0;
    State state = State::Running;
    long status = 0;

    static Transfer* of(emscripten_fetch_t* f) { return static_cast<Transfer*>(f->userData); }

    static void on_success(emscripten_fetch_t* f) {
        Transfer* t = of(f);
        if (!t) return;
        t->status = f->status;
        if (f->numBytes > t->limit) {
            t->state = State::TooLarge;
            return;
        }
        t->request->bytes_.assign(f->data, f->data + f->numBytes);
        t->state = State::Answered;
    }
    static void on_error(emscripten_fetch_t* f) {
        Transfer* t = of(f);
        if (!t) return;
        t->status = f->status;
        t->state = State::Failed;
    }
    // The announced or received length past the limit ends the transfer at the next poll.
    static void on_progress(emscripten_fetch_t* f) {
        Transfer* t = of(f);
        if (!t || t->state != State::Running) return;
        if (f->totalBytes > t->limit || f->dataOffset + f->numBytes > t->limit) t->state = State::TooLarge;
    }

    void close() {
        if (!fetch) return;
        fetch->userData = nullptr;  // closing an unfinished fetch calls its error handler at once
        emscripten_fetch_close(fetch);
        fetch = nullptr;
    }
};

Web::Web(Engine& engine) : engine_(engine) {}

Web::~Web() {
    for (auto& t : transfers_) t->close();
}

void Web::start_fetch(const std::shared_ptr<WebRequest>& request) {
    auto t = std::make_unique<Transfer>();
    t->request = request;
    t->limit = request->kind_ == WebAnswer::Text      ? settings_.max_text_bytes
               : request->kind_ == WebAnswer::Texture ? settings_.max_image_bytes
                                                      : settings_.max_bytes;
    t->started_ms = emscripten_get_now();
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned>(std::max(0L, settings_.total_timeout_ms));
    attr.onsuccess = &Transfer::on_success;
    attr.onerror = &Transfer::on_error;
    attr.onprogress = &Transfer::on_progress;
    attr.userData = t.get();
    t->fetch = emscripten_fetch(&attr, request->url_.c_str());
    if (!t->fetch) {
        fail(*request, "the request cannot be started");
        return;
    }
    transfers_.push_back(std::move(t));
}

void Web::poll_transfers() {
    const double now = emscripten_get_now();
    // Requests nobody holds any more are cancelled; ones past their time fail.
    for (auto& t : transfers_) {
        if (t->request.use_count() == 1) t->close();
        else if (t->state == Transfer::State::Running && now - t->started_ms > static_cast<double>(settings_.total_timeout_ms)) {
            t->close();
            fail(*t->request, "the request timed out");
        }
    }
    std::erase_if(transfers_, [](const auto& t) { return t->fetch == nullptr; });

    for (auto it = transfers_.begin(); it != transfers_.end();) {
        Transfer& t = **it;
        if (t.state == Transfer::State::Running) {
            ++it;
            continue;
        }
        std::unique_ptr<Transfer> done = std::move(*it);
        it = transfers_.erase(it);
        done->close();
        WebRequest& request = *done->request;
        request.status_ = done->status;
        if (done->state == Transfer::State::TooLarge) {
            fail(request, "the answer is larger than " + std::to_string(done->limit) + " bytes");
        } else if (done->state == Transfer::State::Failed) {
            fail(request, request.status_ >= 400 ? "HTTP error " + std::to_string(request.status_)
                                                 : std::string("the connection failed"));
        } else if (request.kind_ == WebAnswer::Texture) {
            std::string name = request.url_.substr(0, request.url_.find('?'));
            name = name.substr(name.find_last_of('/') + 1);
            start_decode(done->request, std::move(name));  // in slices on the main thread
        } else {
            finish(request);
        }
    }
}

}  // namespace sky
#endif
