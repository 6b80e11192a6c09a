#include "graphics/image_prefetch.h"

#include "files/file.h"
#include "graphics/image.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// More workers than this gain nothing on a screen's few dozen pictures and only take cores
// from the window creation and the sound loading that run beside them.
constexpr unsigned kMaxWorkers = 4;

std::string pathKey(const char* path) {
    std::string key(path);
    for (char& c : key)
        c = c == '\\' ? '/' : (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    return key;
}

struct Job {
    enum State { Queued, Decoding, Decoded };
    std::string key;
    unsigned char* bytes = nullptr; // the file as read, given back on the main thread
    int size = 0;
    std::unique_ptr<cFileImage> image; // made for the file's kind; null once decoding failed
    State state = Queued;
};

// Jobs are only ever added (their addresses stay put while workers decode them) until
// DropPrefetchedPictures ends the lot; a taken job has given away its picture and bytes.
struct Prefetch {
    std::mutex mutex;
    std::condition_variable decoded;
    std::vector<std::unique_ptr<Job>> jobs;
    size_t nextQueued = 0; // no job before this one is still queued
    std::vector<std::thread> workers;

    ~Prefetch() { joinWorkers(); } // a last guard: the owners drop their pictures before exit

    void joinWorkers() {
        for (std::thread& t : workers)
            t.join();
        workers.clear();
    }
};

Prefetch g_prefetch;

// Decodes outside the lock: a job being decoded belongs to its decoder alone.
void decode(Job& job) {
    if (job.image->LoadMemory(job.bytes, size_t(job.size)) != 0)
        job.image.reset();
}

void finish(Job& job) {
    {
        std::lock_guard<std::mutex> hold(g_prefetch.mutex);
        job.state = Job::Decoded;
    }
    g_prefetch.decoded.notify_all();
}

void workerMain() {
    Prefetch& p = g_prefetch;
    for (;;) {
        Job* job = nullptr;
        {
            std::lock_guard<std::mutex> hold(p.mutex);
            for (; p.nextQueued < p.jobs.size() && !job; ++p.nextQueued)
                if (p.jobs[p.nextQueued]->state == Job::Queued)
                    job = p.jobs[p.nextQueued].get();
            if (!job)
                return;
            job->state = Job::Decoding;
        }
        decode(*job);
        finish(*job);
    }
}

Job* findJob(const std::string& key) {
    for (auto& job : g_prefetch.jobs)
        if (job->key == key && job->bytes)
            return job.get();
    return nullptr;
}

} // namespace

void PrefetchPictures(const std::vector<std::string>& paths) {
    Prefetch& p = g_prefetch;
    size_t added = 0;
    for (const std::string& path : paths) {
        std::string key = pathKey(path.c_str());
        {
            std::lock_guard<std::mutex> hold(p.mutex);
            if (findJob(key))
                continue;
        }
        std::unique_ptr<cFileImage> image(OpenImage(path.c_str()));
        if (!image)
            continue;
        unsigned char* bytes = nullptr;
        int size = fileReadAll(path.c_str(), &bytes);
        if (size <= 0 || !bytes) {
            fileRelease(bytes);
            continue;
        }
        auto job = std::make_unique<Job>();
        job->key = std::move(key);
        job->bytes = bytes;
        job->size = size;
        job->image = std::move(image);
        std::lock_guard<std::mutex> hold(p.mutex);
        p.jobs.push_back(std::move(job));
        ++added;
    }
    unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    size_t start = std::min<size_t>({added, kMaxWorkers, cores});
    for (size_t i = 0; i < start; ++i)
        p.workers.emplace_back(workerMain);
}

bool TakePrefetchedPicture(const char* path, cFileImage** out) {
    *out = nullptr;
    if (!path || !*path)
        return false;
    Prefetch& p = g_prefetch;
    std::string key = pathKey(path);
    std::unique_lock<std::mutex> hold(p.mutex);
    Job* job = findJob(key);
    if (!job)
        return false;
    if (job->state == Job::Queued) {
        // Needed before any worker came to it: no sense in waiting for one.
        job->state = Job::Decoding;
        hold.unlock();
        decode(*job);
        hold.lock();
        job->state = Job::Decoded;
    }
    p.decoded.wait(hold, [job] { return job->state == Job::Decoded; });
    *out = job->image.release();
    unsigned char* bytes = job->bytes;
    job->bytes = nullptr;
    hold.unlock();
    fileRelease(bytes);
    return true;
}

void DropPrefetchedPictures() {
    Prefetch& p = g_prefetch;
    p.joinWorkers();
    for (auto& job : p.jobs)
        fileRelease(job->bytes);
    p.jobs.clear();
    p.nextQueued = 0;
}

int PrefetchedPictureCount() {
    std::lock_guard<std::mutex> hold(g_prefetch.mutex);
    return int(std::count_if(g_prefetch.jobs.begin(), g_prefetch.jobs.end(), [](auto& job) { return job->bytes; }));
}
