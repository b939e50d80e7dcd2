#pragma once

#include "core/background_job.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

namespace pg::platform {

// A Post that queues each call on `context`'s thread, as a queued signal would. Calls still
// queued when `context` is destroyed are dropped.
inline core::Post PostTo(QObject* context) {
    return [context](std::function<void()> call) {
        QMetaObject::invokeMethod(context, std::move(call), Qt::QueuedConnection);
    };
}

} // namespace pg::platform
