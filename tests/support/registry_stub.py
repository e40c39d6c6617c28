#!/usr/bin/env python3
"""Stand-ins of the two public registries for the tests, on loopback.

POST /dph                          the VAT register's SOAP service (getStatusNespolehlivyPlatceRozsireny)
GET  /ares/ekonomicke-subjekty/ICO ARES's REST service
GET  /pocet                        how many requests each VAT ID / IČ got, as JSON

The answers are recorded by the key asked for (see ODPOVEDI_DPH and ODPOVEDI_ARES): a reliable
payer with published accounts, an unreliable one, NENALEZEN, an error status, a SOAP fault, a slow
answer, malformed and hostile XML/JSON, an oversized answer.

    registry_stub.py PORT_FILE [CERT KEY]   (HTTPS with CERT and KEY, else plain HTTP)
The chosen port is written to PORT_FILE once the server listens.
"""
import http.server
import json
import re
import ssl
import sys
import threading
import time

NS = "http://adis.mfcr.cz/rozhraniCRPDPH/"
pocty = {}
zamek = threading.Lock()


def obalka(telo, status='statusCode="0" statusText="OK"'):
    return ('<?xml version="1.0" encoding="UTF-8"?>'
            '<soapenv:Envelope xmlns:soapenv="http://schemas.xmlsoap.org/soap/envelope/"><soapenv:Body>'
            f'<StatusNespolehlivyPlatceRozsirenyResponse xmlns="{NS}">'
            f'<status odpovedGenerovana="2027-01-05" {status}/>{telo}'
            '</StatusNespolehlivyPlatceRozsirenyResponse></soapenv:Body></soapenv:Envelope>').encode()


def platce(dic, nespolehlivy, ucty="", navic=""):
    return (f'<statusPlatceDPH dic="{dic}" nespolehlivyPlatce="{nespolehlivy}" cisloFu="451"{navic}>'
            f'<zverejneneUcty>{ucty}</zverejneneUcty><nazevSubjektu>Subjekt {dic}</nazevSubjektu>'
            '</statusPlatceDPH>')


SMIECH = ('<?xml version="1.0"?><!DOCTYPE lol [<!ENTITY a "' + "x" * 4000 + '">'
          '<!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">]><soapenv:Envelope '
          'xmlns:soapenv="http://schemas.xmlsoap.org/soap/envelope/"><soapenv:Body>&b;&b;&b;'
          '</soapenv:Body></soapenv:Envelope>').encode()

ODPOVEDI_DPH = {
    # reliable, two published accounts (one standard, one non-standard) and one whose publication ended
    "27082440": lambda: (200, obalka(platce("27082440", "NE",
        '<ucet datumZverejneni="2020-01-01"><standardniUcet predcisli="19" cislo="2000145399" kodBanky="0800"/></ucet>'
        '<ucet datumZverejneni="2019-01-01" datumUkonceni="2024-01-01"><standardniUcet cislo="123456789" kodBanky="0100"/></ucet>'
        '<ucet datumZverejneni="2021-03-01"><nestandardniUcet cislo="SK3112000000198742637541"/></ucet>'))),
    "26835746": lambda: (200, obalka(platce("26835746", "ANO",
        '<ucet datumZverejneni="2020-04-04"><standardniUcet cislo="351361" kodBanky="5500"/></ucet>',
        ' datumZverejneniNespolehlivosti="2025-06-01"'))),
    "11111111": lambda: (200, obalka(platce("11111111", "NENALEZEN"))),
    "22222222": lambda: (time.sleep(8), (200, obalka(platce("22222222", "NE"))))[1],
    "33333333": lambda: (200, b"<soapenv:Envelope><neukonceny"),
    "44444444": lambda: (200, SMIECH),
    "55555555": lambda: (200, obalka("", 'statusCode="2" statusText="Technologicka odstavka"')),
    "66666666": lambda: (500, b'<?xml version="1.0"?><soapenv:Envelope xmlns:soapenv="http://schemas.xmlsoap.org/soap/envelope/">'
                               b'<soapenv:Body><soapenv:Fault><faultcode>soapenv:Server</faultcode>'
                               b'<faultstring>Internal error</faultstring></soapenv:Fault></soapenv:Body></soapenv:Envelope>'),
    "77777777": lambda: (200, obalka(platce("77777777", "NE") + "<x>" + "y" * (5 * 1024 * 1024) + "</x>")),
}

ARES = {
    "27082440": {"ico": "27082440", "obchodniJmeno": "Alza.cz a.s.", "dic": "CZ27082440",
                 "pravniForma": "121", "datumVzniku": "2003-08-26",
                 "sidlo": {"textovaAdresa": "Jankovcova 1522/53, Holešovice, 17000 Praha 7",
                           "nazevObce": "Praha", "psc": 17000}},
    "25596641": {"ico": "25596641", "obchodniJmeno": "Zaniklá firma s.r.o.", "dic": "CZ25596641",
                 "datumZaniku": "2022-05-31",
                 "sidlo": {"nazevUlice": "Rybná", "cisloDomovni": 716, "psc": 11000, "nazevObce": "Praha"}},
}


class Obsluha(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *a):
        pass

    def posli(self, kod, telo, typ):
        self.send_response(kod)
        self.send_header("Content-Type", typ)
        self.send_header("Content-Length", str(len(telo)))
        self.end_headers()
        self.wfile.write(telo)

    def zapocti(self, klic):
        with zamek:
            pocty[klic] = pocty.get(klic, 0) + 1

    def do_POST(self):
        delka = int(self.headers.get("Content-Length", "0"))
        telo = self.rfile.read(delka).decode("utf-8", "replace")
        if self.path != "/dph" or "getStatusNespolehlivyPlatceRozsireny" not in self.headers.get("SOAPAction", ""):
            return self.posli(404, b"", "text/plain")
        dic = re.findall(r"<(?:\w+:)?dic>(\d+)</(?:\w+:)?dic>", telo)
        for d in dic:
            self.zapocti("dph:" + d)
        odpoved = ODPOVEDI_DPH.get(dic[0] if dic else "")
        kod, data = odpoved() if odpoved else (200, obalka(platce(dic[0] if dic else "", "NENALEZEN")))
        self.posli(kod, data, "text/xml; charset=utf-8")

    def do_GET(self):
        if self.path == "/pocet":
            with zamek:
                data = json.dumps(pocty).encode()
            return self.posli(200, data, "application/json")
        m = re.fullmatch(r"/ares/ekonomicke-subjekty/(\d+)", self.path)
        if not m:
            return self.posli(404, b"", "text/plain")
        ico = m.group(1)
        self.zapocti("ares:" + ico)
        if ico in ARES:
            return self.posli(200, json.dumps(ARES[ico], ensure_ascii=False).encode(), "application/json")
        if ico == "12345678":
            return self.posli(200, b'{"ico": "12345678", "obchodniJmeno": ', "application/json")
        if ico == "45274649":
            return self.posli(200, json.dumps({"ico": "99999999", "obchodniJmeno": "Jiná"}).encode(), "application/json")
        if ico == "49240901":
            time.sleep(8)
        self.posli(404, json.dumps({"kod": "NENALEZENO"}).encode(), "application/json")


def main():
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Obsluha)
    server.daemon_threads = True
    if len(sys.argv) >= 4:
        ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        ctx.load_cert_chain(sys.argv[2], sys.argv[3])
        server.socket = ctx.wrap_socket(server.socket, server_side=True)
    with open(sys.argv[1] + ".tmp", "w") as f:
        f.write(str(server.server_address[1]))
    import os
    os.rename(sys.argv[1] + ".tmp", sys.argv[1])
    server.serve_forever()


if __name__ == "__main__":
    main()
