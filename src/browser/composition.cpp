/*
 * Picks the drawing backend for Qt Quick by asking a throwaway OpenGL context for its renderer's
 * name. The user's environment is looked at first, which spares that probe when a backend is
 * already chosen.
 */
#include "browser/composition.h"

#include "platform/graphics_driver.h"

#include <QLoggingCategory>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtGlobal>

Q_LOGGING_CATEGORY(lcComposition, "pagegleaner.composition", QtInfoMsg)

namespace pg::browser {

namespace {

bool UserChoseBackend() {
    for (const char* name : {"QT_QUICK_BACKEND", "QMLSCENE_DEVICE", "QSG_RHI_BACKEND"}) {
        // A variable set to an empty value counts as a choice too.
        if (qEnvironmentVariableIsSet(name))
            return true;
    }
    return false;
}

// The renderer's name, or empty when no OpenGL context can be had here.
QByteArray OpenGlRenderer() {
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    if (!context.create() || !context.makeCurrent(&surface))
        return {};
    // The bytes are copied while the context is still current, as the string belongs to the
    // driver.
    QByteArray name(reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER)));
    context.doneCurrent();
    return name;
}

} // namespace

void ComposeInRasterOnSoftwareOpenGl() {
    if (UserChoseBackend())
        return;
    const QByteArray renderer = OpenGlRenderer();
    // No name means no verdict, so Qt's default stays.
    if (renderer.isEmpty() || !platform::IsSoftwareRasteriser(renderer.toStdString()))
        return;
    qCDebug(lcComposition) << "composing in raster over" << renderer;
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

} // namespace pg::browser
