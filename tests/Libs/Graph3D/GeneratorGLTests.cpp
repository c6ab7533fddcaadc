// The resource generator: two runs write the same bytes, and what it writes loads.

#include "GLTestSupport.h"

#include "Graph3D/Mesh.h"
#include "Graph3D/Texture.h"

#include <QCryptographicHash>
#include <QProcess>

using namespace G3D;

namespace {

// Every file under `folder` by its relative path, with its hash; the
// build's stamp is left out.
std::map<QString, QByteArray> contents(const QString& folder)
{
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Only the file name is compared, so a file of this name in a subfolder is skipped too. It
        // is met at all because the filter above asks for hidden files.
        if (it.fileName() == QStringLiteral(".written"))
            continue;
        QFile file(path);
        // A file that cannot be opened gets no entry, so a comparison sees it as missing rather
        // than as empty.
        if (file.open(QIODevice::ReadOnly))
            files[QDir(folder).relativeFilePath(path)] =
                QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    }
    return files;
}

// True only when the process ends by itself with code 0 within two minutes. A program that cannot
// be started makes waitForFinished return false.
bool generate(const QString& folder)
{
    QProcess run;
    run.start(QStringLiteral(ORVEL_ASSETS3D), {folder});
    return run.waitForFinished(120000) && run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0;
}

} // namespace

TEST(Generator, TwoRunsWriteEqualFilesThatAllLoad)
{
    graph3dtest::ensureApplication();
    // The build's own run is the other one.
    QTemporaryDir first;
    ASSERT_TRUE(generate(first.path()));
    const auto written = contents(first.path());
    // The library's own files, beside the pedals' meshes and images.
    for (const char* file :
         {"meshes/AltLabel.obj", "meshes/AltLabel.mtl", "textures/defaultDiffuse.png", "textures/defaultMRE.png",
          "textures/defaultNormal.png", "textures/NormalNoiseBump.png", "textures/loft_pmrem.png"})
        EXPECT_EQ(written.count(QString::fromLatin1(file)), 1u) << file;
    // Equal maps need the same paths and the same hashes, so an extra, a missing or a differing
    // file fails here.
    EXPECT_EQ(written, contents(QStringLiteral(ORVEL_3D_RESOURCES_DIR)));

    // What loads below is to come from the folder just written.
    Preferences::resourceRoot = first.path();
    EngineOutputView view;
    testing::internal::CaptureStdout();
    {
        // The engine lives only in this block. It is gone before the captured output is read, so a
        // message printed while loading or tearing down fails the test as well.
        auto engine = Graph3D::create(&view);
        ASSERT_TRUE(engine);
        const auto label = MeshLibrary::shared().getMesh("AltLabel");
        ASSERT_TRUE(label);
        ASSERT_TRUE(label->boundingBox());
        EXPECT_EQ(label->boundingBox()->min, glm::vec3(-11, 0, -11));
        EXPECT_EQ(label->boundingBox()->max, glm::vec3(11, 0, 11));
        EXPECT_EQ(label->submeshes().size(), 1u);
        for (const char* name : {"defaultDiffuse", "defaultMRE", "defaultNormal", "NormalNoiseBump"})
            EXPECT_TRUE(TextureLibrary::shared().getTexture(name)->texture()) << name;
        EXPECT_EQ(TextureLibrary::shared().getTexture("defaultMRE")->texture()->read().pixelColor(0, 0),
                  QColor(0, 160, 0));
        // The libraries are shared beyond this test, so what came from the temporary folder is
        // unloaded by name while the engine still exists.
        MeshLibrary::shared().unloadMesh("AltLabel");
        for (const char* name : {"defaultDiffuse", "defaultMRE", "defaultNormal", "NormalNoiseBump"})
            TextureLibrary::shared().unloadTexture(name);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    Preferences::resourceRoot = graph3dtest::testResources();
}
