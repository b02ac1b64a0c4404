<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>Velmora::CLockDlg</name>
    <message>
        <source>In correct username or password, please try again.</source>
        <translation>Incorrect user name or password, please try again.</translation>
    </message>
    <message>
        <source>Too many failed attempts. Please wait %1 seconds before trying again.</source>
        <translation>Too many failed attempts. Please wait %1 seconds before trying again.</translation>
    </message>
</context>
</TS>
