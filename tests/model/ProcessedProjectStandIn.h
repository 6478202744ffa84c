#pragma once

#include "api/APIClient.h"
#include "api/NetworkSession.h"
#include "api/URLSessionTransport.h"

#include "DevCloudProcess.h"
#include "support/DevCloudClient.h"

#include <QUuid>

#include <memory>

namespace tavlin::test {

// The stand-in service over TLS with one project whose audio file it has processed, and a client
// that trusts the stand-in's certificate.
struct ProcessedProjectStandIn
{
    std::unique_ptr<DevCloudProcess> cloud;
    APIClient client;
    QByteArray token;
    QUuid project;
    QUuid file;

    // Empty when the project's file is processed, with `stories` generated stories; otherwise what
    // went wrong. fill: the bytes of the uploaded file, so that each test uploads a file of its own.
    QString start(const QString &title, char fill, int stories = 0)
    {
        DevCloudProcess::Options options;
        options.tls = true;
        cloud = std::make_unique<DevCloudProcess>(options);
        if (!cloud->start())
            return cloud->errorString();
        client = DevCloudClient::api(*cloud);
        token = cloud->accessToken();
        const QString projectID = cloud->createProject(token, title);
        const QString fileID = cloud->uploadFile(token, projectID, QStringLiteral("mix.m4a"),
                                                 QStringLiteral("audio/mp4"), QByteArray(4096, fill));
        if (fileID.isEmpty())
            return QStringLiteral("the upload was refused");
        if (!cloud->waitForProcessing(token, projectID, fileID))
            return QStringLiteral("the file was not processed");
        for (int k = 0; k < stories; ++k) {
            if (cloud->generateStory(token, projectID, fileID).isEmpty())
                return QStringLiteral("no story was generated");
        }
        project = QUuid::fromString(projectID);
        file = QUuid::fromString(fileID);
        return {};
    }
    QString tokenText() const { return QString::fromLatin1(token); }
};

} // namespace tavlin::test
