// One till of the chain-sales benchmark. Several copies run at once against
// one account, each a till of a store, each ringing up --count online sales
// of 3 to 6 lines (a card on one sale in ten, half of them stored-value
// cards paying part of the sale; a return of an earlier sale's line in one
// sale in thirty):
//
//   save    through the till's saving routine (SaveSaleOrder, online, with
//           the till's own local file), stock check, card and return booking
//           included;
//   floor   the same rows through statements prepared in advance, one
//           transaction per sale, no checks and no locks.
//
// Each copy builds its sales, prints "READY" and waits for a line on its
// standard input, so all copies begin together. Every failed sale is printed
// as "ERROR <text>"; the last line is "DONE <sales saved>". The exit code is
// 0 only when every sale was saved.

#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "pos/DMFM.h"
#include "pos/PosGlobals.h"
#include "pos/data/LocalFile.h"
#include "pos/sale/SaleModel.h"
#include "pos/sale/SaveSaleOrder.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QSqlQuery>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {
int failures = 0;

void say(const QString& line) {
    QString oneLine = line;
    oneLine.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    const QByteArray text = oneLine.toUtf8();
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

struct Sale {
    std::unique_ptr<DataSet> header = std::make_unique<DataSet>();
    std::unique_ptr<DataSet> lines = std::make_unique<DataSet>();
    int cardKind = 0;
};

// A small generator of its own, so every run of a till makes the same sales.
struct Dice {
    quint64 s;
    int next(int n) {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return int((s >> 33) % quint64(n));
    }
};

// The sales of till `till` (0-based over the chain) of store `store`
// (1-based), over `goods` goods of 5 colours and 2 sizes, `cards` cards
// (even ones stored-value) and the closed sales OLD<n> of the store.
std::vector<Sale> makeSales(Connection& c, int store, int till, int count, int goods, int cards, int round) {
    std::vector<Sale> sales(count);
    Dice dice{quint64(till) * 7919 + 17};
    const QString storeNo = QStringLiteral("S%1").arg(store, 2, 10, QChar('0'));
    for (int k = 0; k < count; ++k) {
        Sale& s = sales[k];
        s.header->open(c, QStringLiteral("SELECT * FROM QTSaleOrder WHERE 1=0"));
        s.lines->open(c, QStringLiteral("SELECT * FROM QTSaleOrderDetail WHERE 1=0"));
        const QString no = QStringLiteral("CS%1-%2").arg(till, 2, 10, QChar('0')).arg(k, 4, 10, QChar('0'));
        const int lineCount = 3 + dice.next(4);
        const bool withReturn = k % 30 == 29;
        Decimal total;
        for (int line = 1; line <= lineCount; ++line) {
            DataSet& l = *s.lines;
            l.append();
            l.setValue("OrderNo", no);
            l.setValue("SerialNo", line);
            l.setValue("Discount", 100);
            l.setValue("PriceFlag", 0);
            l.setValue("CXFlag", -1);
            if (withReturn && line == lineCount) {
                // Line 1 of a closed sale of this store, a different one for every till and sale.
                const int old = (till * count + k) * 4 + store;
                const int g = (old * 3 + 1) % goods + 1;
                l.setValue("GoodsNo", QStringLiteral("G%1").arg(g, 6, 10, QChar('0')));
                l.setValue("ColorNo", "C0");
                l.setValue("SizeNo", "Z0");
                l.setValue("Quantity", -1);
                l.setValue("Price", 10);
                l.setValue("Amount", -10);
                l.setValue("ReturnFlag", 1);
                l.setValue("ReturnQuantity", -1);
                l.setValue("OriOrderNo", QStringLiteral("OLD%1").arg(old));
                l.setValue("OriSerialNo", 1);
                total -= Decimal(10);
            } else {
                l.setValue("GoodsNo", QStringLiteral("G%1").arg(dice.next(goods) + 1, 6, 10, QChar('0')));
                l.setValue("ColorNo", QStringLiteral("C%1").arg(dice.next(5)));
                l.setValue("SizeNo", QStringLiteral("Z%1").arg(dice.next(2)));
                l.setValue("Quantity", 1);
                const int price = 20 + 5 * dice.next(20);
                l.setValue("Price", price);
                l.setValue("OrigPrice", price);
                l.setValue("Amount", price);
                l.setValue("CKPrice", 5);
                l.setValue("CKAmount", 5);
                total += Decimal(price);
            }
            l.post();
        }
        DataSet& h = *s.header;
        h.append();
        h.setValue("OrderNo", no);
        h.setValue("OrderDate", QDateTime(QDate(2026, 12, 13), QTime(10, 0)).addSecs(k * 30));
        h.setValue("StoreNo", storeNo);
        h.setValue("ShopNo", QStringLiteral("SH%1").arg(store));
        h.setValue("CashierNo", "001");
        h.setValue("Discount", 100);
        h.setValue("Amount", QVariant::fromValue(total));
        h.setValue("RealAmount", QVariant::fromValue(total));
        Decimal cardAmount;
        if (k % 10 == 3) {
            const int card = dice.next(cards) + 1;
            s.cardKind = card % 2 == 0 ? 2 : 1;
            if (s.cardKind == 2 && total > Decimal(10)) cardAmount = Decimal(10);
            h.setValue("CardCode", QStringLiteral("BC%1").arg(card));
        }
        h.setValue("CardAmount", QVariant::fromValue(cardAmount));
        h.setValue("CashAmount", QVariant::fromValue(total - cardAmount));
        h.setValue("TotalFlag", 0);
        h.setValue("UploadID", QStringLiteral("chain-%1-%2-%3").arg(round).arg(till).arg(k));
        h.post();
    }
    return sales;
}

int saveSales(Connection& server, Connection& local, std::vector<Sale>& sales) {
    int saved = 0;
    for (Sale& s : sales) {
        // The card values of the sale on screen.
        pos::intPosCardKind = s.cardKind;
        pos::fltPosGiftAmount = 0;
        pos::fltPosNoPointAmount = 0;
        const pos::SaleSaveResult r = pos::SaveSaleOrder(server, local, true, *s.header, *s.lines, false);
        if (r.ok) {
            ++saved;
        } else {
            ++failures;
            say(QStringLiteral("ERROR ") + r.message);
        }
    }
    return saved;
}

QString insertText(const QString& table, const DataSet& ds) {
    QStringList cols, marks;
    for (int i = 0; i < ds.fieldCount(); ++i) {
        cols << ds.field(i).name;
        marks << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO %1(%2) VALUES(%3)").arg(table, cols.join(','), marks.join(','));
}

int writeRows(Connection& c, std::vector<Sale>& sales) {
    QSqlQuery putHeader = c.prepare(insertText("QTSaleOrder", *sales[0].header));
    QSqlQuery putLine = c.prepare(insertText("QTSaleOrderDetail", *sales[0].lines));
    QSqlQuery card = c.prepare("UPDATE QTCards SET TotalSaleAmount=TotalSaleAmount+?, "
                               "TotalSaleCount=TotalSaleCount+1, PointTotal=PointTotal+?, Amount=Amount-? "
                               "WHERE CardsCode=?");
    QSqlQuery back = c.prepare("UPDATE QTSaleOrderDetail SET ReturnQuantity=ReturnQuantity-?, ReturnFlag=CASE WHEN "
                               "ReturnQuantity-?=Quantity THEN 1 ELSE 0 END WHERE OrderNo=? AND SerialNo=?");
    say(QStringLiteral("READY"));
    std::string go;
    std::getline(std::cin, go);
    int saved = 0;
    for (Sale& s : sales) {
        try {
            TransactionGuard tx(c);
            DataSet& h = *s.header;
            for (int i = 0; i < h.fieldCount(); ++i) putHeader.bindValue(i, Connection::toBindable(h.valueAt(0, i)));
            c.execPrepared(putHeader);
            DataSet& l = *s.lines;
            for (int row = 0; row < l.rowCount(); ++row) {
                for (int i = 0; i < l.fieldCount(); ++i)
                    putLine.bindValue(i, Connection::toBindable(l.valueAt(row, i)));
                c.execPrepared(putLine);
                if (!l.valueAt(row, "OriOrderNo").toString().isEmpty()) {
                    back.bindValue(0, -1);
                    back.bindValue(1, -1);
                    back.bindValue(2, l.valueAt(row, "OriOrderNo"));
                    back.bindValue(3, l.valueAt(row, "OriSerialNo"));
                    c.execPrepared(back);
                }
            }
            if (!h.text("CardCode").isEmpty()) {
                card.bindValue(0, Connection::toBindable(h.valueAt(0, "RealAmount")));
                card.bindValue(1, Connection::toBindable(h.valueAt(0, "RealAmount")));
                card.bindValue(2, Connection::toBindable(h.valueAt(0, "CardAmount")));
                card.bindValue(3, h.valueAt(0, "CardCode"));
                c.execPrepared(card);
            }
            tx.commit();
            ++saved;
        } catch (const std::exception& e) {
            ++failures;
            say(QStringLiteral("ERROR ") + ExceptionText(e));
        }
    }
    return saved;
}
} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("mode"), QStringLiteral("save or floor"));
    const auto option = [](const char* name, const char* fallback = nullptr) {
        return fallback ? QCommandLineOption(QString::fromLatin1(name), QString::fromLatin1(name),
                                             QStringLiteral("value"), QString::fromLatin1(fallback))
                        : QCommandLineOption(QString::fromLatin1(name), QString::fromLatin1(name),
                                             QStringLiteral("value"));
    };
    const QCommandLineOption serverOpt = option("server"), databaseOpt = option("database"),
                             folderOpt = option("data-folder"), storeOpt = option("store", "1"),
                             tillOpt = option("till", "0"), countOpt = option("count", "200"),
                             goodsOpt = option("goods", "5000"), cardsOpt = option("cards", "10000"),
                             roundOpt = option("round", "0");
    parser.addOptions({serverOpt, databaseOpt, folderOpt, storeOpt, tillOpt, countOpt, goodsOpt, cardsOpt, roundOpt});
    parser.process(app);
    const QString mode = parser.positionalArguments().value(0);
    if (mode != QLatin1String("save") && mode != QLatin1String("floor")) {
        say(QStringLiteral("ERROR usage: save|floor --server S --database D --data-folder F ..."));
        return 2;
    }
    SetDataFolder(parser.value(folderOpt));
    const int till = parser.value(tillOpt).toInt();
    Connection server;
    QString error;
    if (!server.open(parser.value(serverOpt), QStringLiteral("postgres"), QString(), parser.value(databaseOpt),
                     &error)) {
        say(QStringLiteral("ERROR ") + error);
        return 1;
    }
    pos::ResetPosGlobals();
    pos::blnPosMinusStorage = false;
    pos::fltPosPerJFAmount = 1;
    pos::strPosCashierName = QStringLiteral("bench");
    int done = 0;
    try {
        std::vector<Sale> sales =
            makeSales(server, parser.value(storeOpt).toInt(), till, parser.value(countOpt).toInt(),
                      parser.value(goodsOpt).toInt(), parser.value(cardsOpt).toInt(), parser.value(roundOpt).toInt());
        if (mode == QLatin1String("save")) {
            // The till's own local file, which a stored-value sale's balance follows.
            Connection local;
            const QString folder = parser.value(folderOpt) + QStringLiteral("/till%1").arg(till);
            QDir().mkpath(folder);
            pos::OpenLocalFile(local, folder + QStringLiteral("/Korvan.mdb"));
            local.exec(QStringLiteral("DELETE FROM QTCards"));
            say(QStringLiteral("READY"));
            std::string go;
            std::getline(std::cin, go);
            done = saveSales(server, local, sales);
            local.close();
        } else {
            done = writeRows(server, sales);
        }
    } catch (const std::exception& e) {
        ++failures;
        say(QStringLiteral("ERROR ") + ExceptionText(e));
    }
    server.close();
    say(QStringLiteral("DONE %1").arg(done));
    return failures == 0 ? 0 : 1;
}
